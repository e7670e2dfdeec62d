#pragma once
// The DAC's 6-bit components as the monitor shows them: 8 bits, full scale.
#include <array>
#include <cstdint>

namespace host {

constexpr uint8_t expandDacComponent(uint8_t v) {
  v &= 0x3F;
  return uint8_t((v << 2) | (v >> 4));
}

// 256 entries of 8-bit red, green, blue from the 768 bytes of the DAC.
inline std::array<uint8_t, 768> expandDac(const uint8_t* dac) {
  std::array<uint8_t, 768> rgb;
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = expandDacComponent(dac[i]);
  return rgb;
}

}  // namespace host
