// The decoders that write every pixel of the rectangle row by row.
#include <algorithm>

#include "play/decode/BodyReader.h"
#include "play/decode/RowCursor.h"
#include "play/decode/ScreenDecoders.h"

namespace play {

void FillBlack(Player& p) {
  Placement place = PlacementOf(p);
  if (place.empty()) return;
  RowCursor rows(p, place);
  rows.start(0);
  rows.fillRows(0, place.shownHeight);
}

uint32_t CopyRows(Player& p, std::span<const uint8_t> body) {
  Placement place = PlacementOf(p);
  BodyReader in(body);
  if (place.empty()) return 0;
  RowCursor rows(p, place);
  rows.start(0);
  for (uint32_t y = 0; y < place.shownHeight; ++y) {
    // A body cut short shows what it holds of its last row.
    uint32_t n = uint32_t(std::min<size_t>(place.width, in.left()));
    rows.copy(in.take(n), n);
    rows.nextRow();
    if (n < place.width) break;
  }
  return in.consumed();
}

}  // namespace play
