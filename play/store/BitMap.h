#pragma once
// The 1,024-bit maps of expanded-memory pages and swap slots: bit i is in
// byte i / 8 under the mask 0x80 >> (i % 8).
#include <cstdint>

#include "play/core/StoreState.h"

namespace play {

inline constexpr uint16_t MAP_BITS = MAP_BYTES * 8;

inline bool BitIsSet(const uint8_t (&map)[MAP_BYTES], uint16_t i) {
  return i < MAP_BITS && (map[i / 8] & (0x80 >> (i % 8))) != 0;
}
inline void ClearBit(uint8_t (&map)[MAP_BYTES], uint16_t i) {
  if (i < MAP_BITS) map[i / 8] = uint8_t(map[i / 8] & ~(0x80 >> (i % 8)));
}
// Sets the lowest clear bit and gives its index; false when every bit is set.
inline bool TakeLowestClear(uint8_t (&map)[MAP_BYTES], uint16_t& index) {
  for (uint16_t byte = 0; byte < MAP_BYTES; ++byte) {
    if (map[byte] == 0xFF) continue;
    uint16_t bit = 0;
    while (map[byte] & (0x80 >> bit)) ++bit;
    map[byte] = uint8_t(map[byte] | (0x80 >> bit));
    index = uint16_t(byte * 8 + bit);
    return true;
  }
  return false;
}

}  // namespace play
