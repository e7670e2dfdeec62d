// Line-delta bodies: changes to a band of consecutive lines, in byte packets.
#include "play/decode/BodyReader.h"
#include "play/decode/DeltaPackets.h"
#include "play/decode/RowCursor.h"
#include "play/decode/ScreenDecoders.h"

namespace play {

// Takes a first line and a line count from the body, then walks a RowCursor down from that line,
// letting DecodeDeltaLine consume each line's packets.
uint32_t DecodeLineDelta(Player& p, std::span<const uint8_t> body) {
  Placement place = PlacementOf(p);
  BodyReader in(body);
  if (!in.has(4)) return in.consumed();
  uint32_t firstLine = in.u16();
  uint32_t lineCount = in.u16();
  if (place.empty() || firstLine >= place.shownHeight) return in.consumed();
  RowCursor row(p, place);
  row.start(firstLine);
  for (uint32_t i = 0; i < lineCount && in.has(1); ++i) {
    bool whole = DecodeDeltaLine<ByteUnit>(in, row, place.shownWidth, in.u8());
    row.nextRow();
    // With 200 shown rows and a first line of 198, rows 198 and 199 are decoded, then row() is 200
    // and the loop ends whatever lineCount says.
    if (!whole || row.row() >= place.shownHeight) break;
  }
  return in.consumed();
}

}  // namespace play
