// Line-delta bodies: changes to a band of consecutive lines.
#include <algorithm>
#include <cstring>

#include "play/decode/BodyReader.h"
#include "play/decode/RowCursor.h"
#include "play/decode/ScreenDecoders.h"

namespace play {

namespace {

// One line's packets. Returns false when the body ran out inside the line,
// after writing what it held.
bool DecodeLine(BodyReader& in, RowCursor& row) {
  unsigned packets = in.u8();
  for (unsigned i = 0; i < packets; ++i) {
    if (!in.has(2)) return false;
    row.skip(in.u8());
    int n = in.s8();
    if (n >= 0) {
      uint32_t count = uint32_t(n);
      bool whole = in.has(count);
      if (!whole) count = uint32_t(in.left());
      row.copy(in.take(count), count);
      if (!whole) return false;
    } else {
      if (!in.has(1)) return false;
      row.fill(in.u8(), uint32_t(-n));
    }
  }
  return true;
}

// The same for a line that lies in one bank, the usual case: the packets go
// straight to the row, with one clip per packet instead of the cursor's
// bank test.
bool DecodeLineInOneBank(BodyReader& in, uint8_t* row, uint32_t shownWidth) {
  unsigned packets = in.u8();
  const uint8_t* at = in.position();
  const uint8_t* end = in.end();
  uint32_t column = 0;
  bool whole = true;
  for (unsigned i = 0; i < packets; ++i) {
    if (end - at < 2) {
      whole = false;
      break;
    }
    column += at[0];
    int n = int8_t(at[1]);
    at += 2;
    if (n >= 0) {
      uint32_t count = uint32_t(n);
      if (size_t(end - at) < count) {
        count = uint32_t(end - at);
        whole = false;
      }
      if (column < shownWidth) std::memcpy(row + column, at, std::min(count, shownWidth - column));
      at += count;
      column += count;
      if (!whole) break;
    } else {
      if (at == end) {
        whole = false;
        break;
      }
      uint32_t count = uint32_t(-n);
      if (column < shownWidth) std::memset(row + column, *at, std::min(count, shownWidth - column));
      ++at;
      column += count;
    }
  }
  in.moveTo(at);
  return whole;
}

}  // namespace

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
    bool whole = row.rowInOneBank() ? DecodeLineInOneBank(in, row.rowPointer(), place.shownWidth)
                                    : DecodeLine(in, row);
    row.nextRow();
    if (!whole || row.row() >= place.shownHeight) break;
  }
  return in.consumed();
}

}  // namespace play
