#include "play/decode/Placement.h"

#include <algorithm>

#include "play/decode/AnimFormat.h"

namespace play {

Placement PlacementOf(const Player& p) {
  const PlayerState& s = p.state;
  Placement pl;
  AnimHeader h = parseAnimHeader(s.HeaderCopy);
  pl.width = h.width;
  pl.height = h.height;
  // A rectangle larger than the screen centres to a negative offset: it is
  // shown from the screen's edge and cut on the far side.
  pl.originX = int16_t(s.CentreOffsetX) < 0 ? 0 : s.CentreOffsetX;
  pl.originY = int16_t(s.CentreOffsetY) < 0 ? 0 : s.CentreOffsetY;
  if (pl.originX < SCREEN_WIDTH) pl.shownWidth = std::min(pl.width, SCREEN_WIDTH - pl.originX);
  if (pl.originY < SCREEN_HEIGHT) pl.shownHeight = std::min(pl.height, SCREEN_HEIGHT - pl.originY);
  return pl;
}

}  // namespace play
