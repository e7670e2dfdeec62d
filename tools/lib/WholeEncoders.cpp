// The whole-rectangle encodings: copy and byte run.
#include <cstddef>
#include <limits>

#include "tools/lib/Bytes.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/RunSplitter.h"

namespace tools {

namespace {

constexpr size_t MAX_ROW_PACKETS = 255;

// A run packet (n = 0..127) is the count and one value; a literal (n =
// -128..-1) the negated count and the pixels. Runs of three or more pay for
// the packet they add; where a row would need more than 255 packets, fewer
// and longer runs are kept, and a row of literals alone (at most 5 packets for
// 640 pixels) always fits.
void appendByteRunRow(Body& out, std::span<const uint8_t> row) {
  auto same = [&](size_t i, size_t j) { return row[i] == row[j]; };
  for (size_t minFill : {size_t(3), size_t(5), size_t(9), std::numeric_limits<size_t>::max()}) {
    auto pieces = splitRuns(row.size(), RunRules{minFill, 128, 127}, same);
    if (pieces.size() > MAX_ROW_PACKETS) continue;
    appendByte(out, uint8_t(pieces.size()));
    for (const RunPiece& p : pieces) {
      if (p.fill) {
        appendByte(out, uint8_t(p.length));
        appendByte(out, row[p.start]);
      } else {
        appendByte(out, uint8_t(-int(p.length)));
        appendBytes(out, row.subspan(p.start, p.length));
      }
    }
    return;
  }
}

}  // namespace

Body encodeCopy(const Picture& next) { return next.pixels; }

Body encodeByteRun(const Picture& next) {
  Body out;
  out.reserve(next.pixels.size() / 2);
  for (unsigned y = 0; y < next.height; ++y) appendByteRunRow(out, next.row(y));
  return out;
}

}  // namespace tools
