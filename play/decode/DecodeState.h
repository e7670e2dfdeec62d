#pragma once
// The animation decoder's fields of the player's state record: the palette
// with its brightness and colour modes, the bank bookkeeping of the screen
// decoders and how much of the FileWindow holds file data.
#include <cstdint>

namespace play {

inline constexpr uint16_t LUMINANCE_NORMAL = 0x100;  // 1.0 in 8.8 fixed point

struct DecodeState {
  // Red, green, blue of every entry as the last colour chunk gave them (0..255).
  uint16_t PaletteMaster[256][3];
  uint16_t Luminance;
  uint16_t GreyMode;      // 0 or FFFFh
  uint16_t GreySubtract;  // 0 or FFFFh
  uint16_t PadPending;    // 0 or FFFFh: the last colour packet had an odd count
  // Non-zero while the current row's writes have already moved the window on.
  uint8_t BankAdvanced;
  uint8_t Reserved;
  // Window offset just past the last byte of file data the FileWindow holds:
  // 32,768 while further blocks follow, less at the end of the file or after
  // a failed fetch. No reader goes past it.
  uint16_t WindowEnd;
};

// The values the decoder's fields have when the program starts.
inline void InitDecodeState(DecodeState& s) {
  s = DecodeState{};
  s.Luminance = LUMINANCE_NORMAL;
}

}  // namespace play
