#pragma once
// Bodies of the picture chunks, as they are before compression, for pictures
// of at most 640x480. Each encoder produces exactly what the decoder of its
// chunk type reads.
#include <cstdint>
#include <optional>
#include <vector>

#include "play/decode/AnimFormat.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/Picture.h"

namespace tools {

// CHUNK_COPY: the rows unencoded. CHUNK_BYTE_RUN: each row as 1..255 runs and
// literals. Both need a width and height of at least 1 and can pass
// EXPAND_LIMIT; the caller decides whether they fit.
Body encodeCopy(const Picture& next);
Body encodeByteRun(const Picture& next);

// The shortest run of repeated pixels that the delta encoders write as a fill
// packet. Short: 4 pixels for line delta, 3 pairs for word delta, which gives
// the smallest bodies on flat colours. Long: 32 bytes; shorter runs stay in
// their literal, where the compressor stores them about as compactly and the
// decoders copy them faster than they take the extra packets (the fill, and
// the literal it splits in two). On dithered and cellular pictures Long is
// the smaller too, and decodes up to a third faster.
enum class Fills { Short, Long };
constexpr size_t LONG_FILL_BYTES = 32;

// The delta encoders take what the rectangle shows now, or null when that is
// unknown, in which case every pixel is written. Pixels that did not change
// may be rewritten with their own value. The changed lines are split into
// bands whose bodies each hold at most `limit` bytes; no body at all when
// nothing changed.
std::vector<Body> encodeLineDelta(const Picture* previous, const Picture& next, size_t limit = play::EXPAND_LIMIT,
                                  Fills fills = Fills::Short);

// Empty (nullopt) when some changed line cannot be written in pixel pairs
// inside the rectangle: any change in a picture 1 pixel wide, or a line of an
// odd width whose every pixel must be written.
std::optional<std::vector<Body>> encodeWordDelta(const Picture* previous, const Picture& next,
                                                 size_t limit = play::EXPAND_LIMIT, Fills fills = Fills::Short);

}  // namespace tools
