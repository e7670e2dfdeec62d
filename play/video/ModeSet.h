#pragma once
// Entering the adapter's 640x480x256 mode and going back to text.
#include "play/core/Player.h"

namespace play {

// Sets the mode of the identified row, through the VESA BIOS (which also
// gives the window function and the bank factor) or the maker's BIOS call.
// With StayInGraphics on and the adapter already in that mode, the mode is
// not set again, so the picture stays.
void SetPlaybackMode(Player& p);

// 80x25 colour text.
void RestoreTextMode(Player& p);

}  // namespace play
