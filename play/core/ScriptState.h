#pragma once
// The script interpreter's and the mouse pointer's fields of the player's
// state record. Positions are screen pixels; shapes are offsets in the
// running script's image.
#include <cstdint>

namespace play {

struct ScriptState {
  // The running script: the next instruction's offset in its image, and the
  // image's segment (0 while no script runs).
  uint16_t Position;
  uint16_t ImageSegment;
  uint8_t SavedStayInGraphics;
  uint8_t Reserved;

  // The pointer.
  uint16_t PointerOn;  // non-zero once a script set a pointer area; never cleared
  uint16_t LeftLimit, RightLimit, TopLimit, BottomLimit;  // for the pointer's top-left corner
  uint16_t DefaultShape, CurrentShape;
  uint16_t PositionX, PositionY;
  uint16_t Buttons;  // bit 0: the left button
  uint16_t Drawn;    // non-zero while a pointer is on the screen with its background saved
  uint16_t DrawnX, DrawnY, DrawnShape;
};

}  // namespace play
