#pragma once
// For tests of putting a machine back to a kept state: a program's worth of
// writes to every device, and what a program can read back of them.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "machine/Machine.h"

namespace testing_support {

constexpr uint16_t PROBE_SEQ = 0x3C4, PROBE_GFX = 0x3CE, PROBE_CRTC = 0x3D4;

inline void ProbeWrite(machine::Machine& m, uint16_t indexPort, uint8_t index, uint8_t value) {
  m.io.out8(indexPort, index);
  m.io.out8(uint16_t(indexPort + 1), value);
}

inline uint8_t ProbeRead(machine::Machine& m, uint16_t indexPort, uint8_t index) {
  m.io.out8(indexPort, index);
  return m.io.in8(uint16_t(indexPort + 1));
}

// Every chip's keys opened (harmless on the others), then pseudo-random
// writes to every register file and port of the board, the timer
// reprogrammed, a day and more of machine time gone by and read through
// DOS, another text mode set, a DAC load and a register index left half done.
inline void ScrambleDevices(machine::Machine& m, uint32_t seed) {
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  ProbeWrite(m, PROBE_SEQ, 0x06, ProbeRead(m, PROBE_CRTC, 0x1F));  // Cirrus
  ProbeWrite(m, PROBE_SEQ, 0x06, 0xEA);                            // Video Seven
  ProbeWrite(m, PROBE_GFX, 0x0F, 0x05);                            // Paradise, Compaq
  m.io.out8(0x46E8, 0x1E);                                         // Chips and Technologies set-up
  m.io.out8(0x103, 0x80);
  m.io.out8(0x46E8, 0x0E);
  m.io.out8(0x3BF, 0x03);  // Tseng ET4000 key
  m.io.out8(0x3D8, 0xA0);
  ProbeRead(m, PROBE_SEQ, 0x0B);  // Trident: the new register set
  std::vector<uint16_t> indexPorts = {PROBE_SEQ, PROBE_GFX, PROBE_CRTC};
  std::vector<uint16_t> ports;
  for (uint16_t p = 0x3B0; p <= 0x3DF; ++p) ports.push_back(p);
  for (machine::PortRange r : m.adapter().extraPorts()) {
    indexPorts.push_back(r.first);
    for (uint32_t p = r.first; p <= r.last; ++p) ports.push_back(uint16_t(p));
  }
  for (int i = 0; i < 3000; ++i) {
    uint16_t indexPort = indexPorts[next() % indexPorts.size()];
    ProbeWrite(m, indexPort, next(), next());
    if (i % 4 == 0) m.io.out8(ports[(next() << 8 | next()) % ports.size()], next());
  }
  ProbeWrite(m, PROBE_GFX, 0x0F, 0x20);  // Ahead
  for (int i = 0; i < 64; ++i) ProbeWrite(m, PROBE_GFX, next(), next());
  m.io.out8(0x43, 0x34);  // rate generator, a short period
  m.io.out8(0x40, 0x34);
  m.io.out8(0x40, 0x12);
  m.clock.charge(int64_t(25) * 3600 * 1'000'000'000);
  bool midnight = false;
  m.dos.readTicks(midnight);
  m.io.out8(0x43, 0x36);  // a count half written
  m.io.out8(0x40, 0x99);
  m.cpu.write(0x0A93);
  m.videoBios.setStandardMode(7, false);
  m.io.out8(0x3C8, 17);
  for (int i = 0; i < 31; ++i) m.io.out8(0x3C9, next());
  m.io.out8(0x3C6, 0x3F);
  m.io.in8(0x3DA);
  m.io.out8(0x3C0, 0x11);  // the attribute flip-flop left at data
  m.io.out8(PROBE_SEQ, 0x03);
}

// What a program can read back, in a fixed order: reading changes some of
// it, the same way on two machines in the same state.
inline std::vector<int64_t> ProbeDevices(machine::Machine& m) {
  std::vector<int64_t> out = {m.clock.now(),     m.videoBios.mode(),     m.vga.graphics(),
                              m.vga.textMode(),  m.vga.readOffset(),     m.vga.writeOffset(),
                              m.pit.mode(),      m.pit.access(),         m.pit.reload(),
                              m.cpu.read(),      int64_t(m.pit.ticksSinceStartMidnight())};
  for (uint16_t port : {0x3C0, 0x3C4, 0x3C6, 0x3C7, 0x3C8, 0x3CC, 0x3CE, 0x3D4}) out.push_back(m.io.in8(port));
  m.io.out8(0x3C0, 0x00);  // what the flip-flop was shows in where this lands
  out.push_back(m.io.in8(0x3C0));
  m.io.out8(0x3C9, 0x2A);  // and where the DAC's next byte goes
  for (machine::PortRange r : m.adapter().extraPorts())
    for (uint32_t p = r.first; p <= r.last; ++p) out.push_back(m.io.in8(uint16_t(p)));
  for (uint16_t indexPort : {PROBE_SEQ, PROBE_GFX, PROBE_CRTC})
    for (unsigned i = 0; i < 256; ++i) out.push_back(ProbeRead(m, indexPort, uint8_t(i)));
  for (uint8_t i = 0; i < 0x20; ++i) {
    m.io.in8(0x3DA);
    m.io.out8(0x3C0, i);
    out.push_back(m.io.in8(0x3C1));
  }
  m.io.out8(0x3C7, 0);
  for (int i = 0; i < 768; ++i) out.push_back(m.io.in8(0x3C9));
  m.io.out8(0x43, 0x00);  // latch
  out.push_back(m.io.in8(0x40));
  out.push_back(m.io.in8(0x40));
  bool midnight = false;
  out.push_back(m.dos.readTicks(midnight));
  out.push_back(midnight);
  return out;
}

}  // namespace testing_support
