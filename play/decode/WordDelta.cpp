// Word-delta bodies: lines of packets that copy or repeat pixel pairs, with
// skip words moving down between them.
#include "play/decode/BodyReader.h"
#include "play/decode/DeltaPackets.h"
#include "play/decode/RowCursor.h"
#include "play/decode/ScreenDecoders.h"

namespace play {

uint32_t DecodeWordDelta(Player& p, std::span<const uint8_t> body) {
  Placement place = PlacementOf(p);
  BodyReader in(body);
  if (!in.has(2)) return in.consumed();
  uint32_t lineCount = in.u16();
  if (place.empty()) return in.consumed();
  RowCursor row(p, place);
  row.start(0);
  while (lineCount > 0 && in.has(2)) {
    uint16_t word = in.u16();
    if (word & 0x8000) {
      uint32_t lines = uint32_t(-int32_t(int16_t(word)));
      if (row.row() + lines >= place.shownHeight) break;
      row.moveDown(lines);
      continue;
    }
    // Moves sized to each packet serve every processor class alike: the
    // pixels are the same whichever width of move writes them.
    bool whole = DecodeDeltaLine<WordUnit>(in, row, place.shownWidth, word);
    --lineCount;
    row.nextRow();
    if (!whole || row.row() >= place.shownHeight) break;
  }
  return in.consumed();
}

}  // namespace play
