#pragma once
// The script's mouse pointer: a 32 x 32 image drawn by the player into
// display memory (colour 0 transparent), the screen bytes under it saved in
// a buffer of its own and put back when it moves; and the re-colouring of
// the pointer images to the palette now shown.
#include <cstdint>

#include "play/core/Player.h"
#include "play/script/ScriptImage.h"

namespace play {

inline constexpr uint16_t POINTER_SIZE = 32;

// Reads the mouse and brings the pointer on the screen up to date; nothing
// while the pointer is off. With position and shape unchanged it touches
// no display memory.
void TrackPointer(Player& p, const ScriptImage& image);
// Puts the saved background back when the pointer is on and drawn; leaves
// the drawn flag as it is.
void HidePointer(Player& p);
// Puts the pointer away and forgets it: the next TrackPointer draws it
// afresh over whatever the screen then shows.
void ForgetPointer(Player& p);

// The two screen walks. Pixels beyond column 639 or row 479 are neither
// read nor written, so an area reaching past the screen touches nothing
// outside it.
void DrawPointer(Player& p, uint16_t x, uint16_t y, const uint8_t* shape);
void RestoreBackground(Player& p, uint16_t x, uint16_t y);

// Instruction F5h: each pair's shown half from its source half, through a
// table of nearest colours (script palette to PaletteMaster, entries 1-255),
// built in the first 256 bytes of the FileWindow.
void RemapPointerImages(Player& p, const ScriptImage& image);

}  // namespace play
