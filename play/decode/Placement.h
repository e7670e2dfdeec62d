#pragma once
// Where the animation rectangle lies on the 640x480 screen, and the part of
// it that the screen shows. Every picture decoder writes only inside that
// part, so a rectangle larger than the screen or a centring that pushes it
// off the screen is cut at the screen's edges. A negative centring offset (a
// rectangle wider or taller than the screen) counts as 0.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

inline constexpr uint32_t SCREEN_WIDTH = 640;
inline constexpr uint32_t SCREEN_HEIGHT = 480;
inline constexpr uint32_t BANK_BYTES = 0x10000;

struct Placement {
  uint32_t width = 0, height = 0;     // the rectangle as the header gives it
  uint16_t originX = 0, originY = 0;  // CentreOffsetX, CentreOffsetY, at least 0
  // Columns and rows of the rectangle that lie on the screen, from its top left.
  uint32_t shownWidth = 0, shownHeight = 0;

  bool empty() const { return shownWidth == 0 || shownHeight == 0; }
};

// From the header copy and the centring offsets as they stand.
Placement PlacementOf(const Player& p);

}  // namespace play
