#pragma once
// The animation decoder's own fields of the player's state record: the bank
// bookkeeping of the screen decoders and how much of the FileWindow holds
// file data.
#include <cstdint>

namespace play {

struct DecodeState {
  // Non-zero while the current row's writes have already moved the window on.
  uint8_t BankAdvanced;
  uint8_t Reserved;
  // Window offset just past the last byte of file data the FileWindow holds:
  // 32,768 while further blocks follow, less at the end of the file or after
  // a failed fetch. No reader goes past it.
  uint16_t WindowEnd;
};

}  // namespace play
