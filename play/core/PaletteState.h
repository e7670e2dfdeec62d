#pragma once
// The palette's fields of the player's state record: the master palette at
// full precision and the brightness and colour modes it is shown through.
#include <cstdint>

namespace play {

inline constexpr uint16_t LUMINANCE_NORMAL = 0x100;  // 1.0 in 8.8 fixed point

struct PaletteState {
  // Red, green, blue of every entry as the last colour chunk gave them (0..255).
  uint16_t PaletteMaster[256][3];
  uint16_t Luminance;
  uint16_t GreyMode;      // non-zero: on
  uint16_t GreySubtract;  // non-zero: on
  uint16_t PadPending;    // FFFFh: the last colour packet had an odd count
};

// The values the palette's fields have when the program starts.
inline void InitPaletteState(PaletteState& s) {
  s = PaletteState{};
  s.Luminance = LUMINANCE_NORMAL;
}

}  // namespace play
