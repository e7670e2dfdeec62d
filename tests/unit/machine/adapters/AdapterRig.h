/*
 * Gives the adapter tests one object that owns a fake host and a machine, with short calls for
 * port access, indexed registers, video BIOS functions and the current banks.
 */
#pragma once
// A machine built with one display adapter, reached through its ports and BIOS.
#include <string>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "tests/support/FakeHost.h"

namespace testing_support {

inline machine::MachineConfig AdapterConfig(const std::string& adapter, unsigned vramKb, unsigned granularityKb) {
  machine::MachineConfig config;
  config.adapter = adapter;
  config.vramKb = vramKb;
  config.vesaGranularityKb = granularityKb;
  return config;
}

struct AdapterRig {
  explicit AdapterRig(const std::string& adapter, unsigned vramKb = 1024, unsigned granularityKb = 64)
      : machine(host, AdapterConfig(adapter, vramKb, granularityKb)) {}

  uint8_t in(uint16_t port) { return machine.io.in8(port); }
  void out(uint16_t port, uint8_t value) { machine.io.out8(port, value); }
  // Writes the index first and leaves it selected, so a later access to the data port reaches the
  // same register.
  uint8_t read(uint16_t indexPort, uint8_t index) {
    out(indexPort, index);
    return in(uint16_t(indexPort + 1));
  }
  void write(uint16_t indexPort, uint8_t index, uint8_t value) {
    out(indexPort, index);
    out(uint16_t(indexPort + 1), value);
  }
  machine::Registers bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    machine::Registers r;
    r.AX = ax;
    r.BX = bx;
    r.CX = cx;
    r.DX = dx;
    machine.videoBios.call(r);
    return r;
  }
  // Whole 64 KB banks: an offset that is not a multiple of 64 KB is rounded down.
  uint32_t readBank() const { return machine.vga.readOffset() / 0x10000; }
  uint32_t writeBank() const { return machine.vga.writeOffset() / 0x10000; }

  // Must stay declared before the machine, whose constructor receives it; members are built in
  // declaration order and destroyed in reverse.
  FakeHost host;
  machine::Machine machine;
};

}  // namespace testing_support
