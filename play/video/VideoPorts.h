#pragma once
// How the display code reaches the adapter: its I/O ports, indexed register
// pairs and the video BIOS, as the processor would.
#include <cstdint>

#include "machine/Machine.h"
#include "machine/Registers.h"
#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t SEQ_INDEX = 0x3C4;
inline constexpr uint16_t GFX_INDEX = 0x3CE, GFX_DATA = 0x3CF;
inline constexpr uint16_t CRTC_INDEX = 0x3D4;
inline constexpr uint16_t MISC_WRITE = 0x3C2, MISC_READ = 0x3CC;

inline uint8_t PortIn(Player& p, uint16_t port) { return p.machine.io.in8(port); }
inline void PortOut(Player& p, uint16_t port, uint8_t value) { p.machine.io.out8(port, value); }
inline void PortOut16(Player& p, uint16_t port, uint16_t value) { p.machine.io.out16(port, value); }

// Index at `indexPort`, data at the next port.
inline uint8_t ReadIndexed(Player& p, uint16_t indexPort, uint8_t index) {
  PortOut(p, indexPort, index);
  return PortIn(p, uint16_t(indexPort + 1));
}
// One 16-bit write: the index, then the value at the next port.
inline void WriteIndexed(Player& p, uint16_t indexPort, uint8_t index, uint8_t value) {
  PortOut16(p, indexPort, uint16_t(value << 8 | index));
}

// INT 10h.
inline machine::Registers Int10(Player& p, machine::Registers r) {
  p.machine.videoBios.call(r);
  return r;
}

// The far address of ScratchBuffer, where the BIOS writes its information blocks.
inline uint32_t ScratchLinear(const Player& p) { return machine::linearOf(p.dataSeg, ImageLayout::SCRATCH_OFFSET); }

}  // namespace play
