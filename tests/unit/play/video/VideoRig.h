#pragma once
// A machine with one display adapter and a player on it, for the display
// code's tests; and a recorder of the port accesses that reach the adapter.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "play/core/Player.h"
#include "tests/support/FakeHost.h"
#include "tests/unit/machine/adapters/AdapterRig.h"

namespace testing_support {

struct VideoRig {
  explicit VideoRig(const std::string& adapter, unsigned vramKb = 1024, unsigned granularityKb = 64)
      : machine(host, AdapterConfig(adapter, vramKb, granularityKb)), player(machine, PROCESS) {
    play::ResetPlayerState(player.state);
  }
  explicit VideoRig(std::unique_ptr<machine::Adapter> adapter) : VideoRig("none", adapter->vramKb()) {
    machine.installAdapter(std::move(adapter));
  }

  std::span<uint8_t> vram() { return machine.vga.vram(); }

  static constexpr machine::Process PROCESS{0x1000, 0x0F00};
  FakeHost host;
  machine::Machine machine;
  play::Player player;
};

// Sits between the port bus and the VGA and notes every access: the port,
// the value, whether it was a write, and whether interrupts were enabled.
class PortTrace : public machine::PortDevice {
 public:
  struct Access {
    uint16_t port;
    uint8_t value;
    bool write;
    bool interrupts;
    friend bool operator==(const Access&, const Access&) = default;
  };

  explicit PortTrace(machine::Machine& m) : m_(m) {
    // Every port a probe or bank routine uses.
    m.io.map(0x3B0, 0x3DF, this);
    m.io.map(0x1CE, 0x1CF, this);
    m.io.map(0x46E8, 0x46E9, this);
    m.io.map(0x103, 0x104, this);
  }
  uint8_t in(uint16_t port) override {
    uint8_t v = m_.vga.in(port);
    accesses.push_back({port, v, false, m_.cpu.interruptsEnabled()});
    return v;
  }
  void out(uint16_t port, uint8_t value) override {
    accesses.push_back({port, value, true, m_.cpu.interruptsEnabled()});
    m_.vga.out(port, value);
  }
  std::vector<Access> writes() const {
    std::vector<Access> w;
    for (const Access& a : accesses)
      if (a.write) w.push_back(a);
    return w;
  }

  std::vector<Access> accesses;

 private:
  machine::Machine& m_;
};

}  // namespace testing_support
