#include "play/decode/Placement.h"

#include <algorithm>

#include "play/decode/AnimFormat.h"

namespace play {

Placement PlacementOf(const Player& p) {
  const PlayerState& s = p.state;
  Placement pl;
  // Only the two fields it needs: every clear and every picture asks again.
  pl.width = AnimHeaderLayout::width.load(s.HeaderCopy);
  pl.height = AnimHeaderLayout::height.load(s.HeaderCopy);
  // A rectangle larger than the screen centres to a negative offset: it is
  // shown from the screen's edge and cut on the far side.
  pl.originX = int16_t(s.CentreOffsetX) < 0 ? 0 : s.CentreOffsetX;
  pl.originY = int16_t(s.CentreOffsetY) < 0 ? 0 : s.CentreOffsetY;
  if (pl.originX < SCREEN_WIDTH) pl.shownWidth = std::min(pl.width, SCREEN_WIDTH - pl.originX);
  if (pl.originY < SCREEN_HEIGHT) pl.shownHeight = std::min(pl.height, SCREEN_HEIGHT - pl.originY);
  return pl;
}

}  // namespace play
