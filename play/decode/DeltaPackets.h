#pragma once
// The packet loop that line-delta and word-delta lines share. A packet is a
// skip byte and a signed count n: n >= 0 copies n units from the input,
// n < 0 repeats the one unit that follows -n times. The unit is a byte for
// line delta and a pixel pair, low byte first, for word delta.
#include <cstdint>

#include "play/decode/BodyReader.h"
#include "play/decode/RowCursor.h"

namespace play {

struct ByteUnit {
  static constexpr uint32_t BYTES = 1;
};
struct WordUnit {
  static constexpr uint32_t BYTES = 2;
};

// Decodes `packets` packets of the line at the row cursor's start, writing
// only the row's shown columns. Returns false when the body ran out inside
// the line, after writing what it held.
template <class Unit>
bool DecodeDeltaLine(BodyReader& in, RowCursor& row, uint32_t shownWidth, uint32_t packets);

}  // namespace play
