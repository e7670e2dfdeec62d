#pragma once
// The DAC's 6-bit components as the monitor shows them: 8 bits, full scale.
// Dumps, screenshots and every export of what play shows use this rule.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tools {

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

// A colour chunk's 8-bit component as the screen shows it at normal
// brightness: the DAC gets its top six bits.
constexpr uint8_t shownComponent(uint8_t c) { return expandDacComponent(uint8_t(c >> 2)); }

}  // namespace tools
