#pragma once
// The processor registers a service call takes and gives back: the general
// and index registers, the two data segment registers and the carry flag.
#include <cstdint>

namespace machine {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0;
  uint16_t ds = 0, es = 0;
  bool carry = false;

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
};

}  // namespace machine
