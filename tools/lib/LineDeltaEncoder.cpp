// CHUNK_LINE_DELTA bodies: first_line, line_count, then per line a packet
// count and packets of (skip, n) with n = 0..127 literal pixels or
// n = -128..-1 one pixel repeated.
#include <algorithm>
#include <limits>

#include "tools/lib/Bands.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/RunSplitter.h"

namespace tools {

namespace {

constexpr size_t MAX_LINE_PACKETS = 255;
constexpr size_t MAX_SKIP = 255;
constexpr size_t NO_LIMIT = std::numeric_limits<size_t>::max();

struct LineRules {
  size_t bridge;   // unchanged pixels between changes that a literal simply rewrites
  size_t minFill;  // see RunRules
};

// Encodes one line: its packet count, then its packets. Empty when the line
// needs more than 255 packets under these rules.
Body encodeLine(std::span<const uint8_t> was, std::span<const uint8_t> now, bool known, const LineRules& rules) {
  const size_t width = now.size();
  auto changed = [&](size_t x) { return !known || was[x] != now[x]; };
  Body packets;
  size_t count = 0;
  size_t column = 0;
  for (size_t x = 0; x < width;) {
    if (!changed(x)) {
      ++x;
      continue;
    }
    // A span of changes, with short unchanged gaps taken in.
    size_t end = x + 1;
    for (size_t gap = 0, y = end; y < width && gap <= rules.bridge; ++y) {
      if (changed(y)) {
        end = y + 1;
        gap = 0;
      } else {
        ++gap;
      }
    }
    // A skip holds at most 255 pixels: a longer gap is crossed by rewriting
    // one unchanged pixel after each 255.
    while (x > column + MAX_SKIP) {
      appendByte(packets, uint8_t(MAX_SKIP));
      appendByte(packets, 1);
      appendByte(packets, now[column + MAX_SKIP]);
      column += MAX_SKIP + 1;
      ++count;
    }
    const size_t start = x;
    auto same = [&](size_t i, size_t j) { return now[start + i] == now[start + j]; };
    auto pieces = splitRuns(end - start, RunRules{rules.minFill, 127, 128}, same);
    for (size_t k = 0; k < pieces.size(); ++k) {
      const RunPiece& p = pieces[k];
      appendByte(packets, uint8_t(k == 0 ? start - column : 0));
      if (p.fill) {
        appendByte(packets, uint8_t(-int(p.length)));
        appendByte(packets, now[start + p.start]);
      } else {
        appendByte(packets, uint8_t(p.length));
        appendBytes(packets, now.subspan(start + p.start, p.length));
      }
    }
    count += pieces.size();
    column = end;
    x = end;
  }
  if (count > MAX_LINE_PACKETS) return {};
  Body line;
  line.reserve(packets.size() + 1);
  appendByte(line, uint8_t(count));
  appendBytes(line, packets);
  return line;
}

// The line's bytes, falling back to fewer and longer packets when needed; one
// literal span over the whole change (at most 8 packets for 640 pixels)
// always fits.
Body encodeLineFitting(std::span<const uint8_t> was, std::span<const uint8_t> now, bool known, Fills fills) {
  const size_t shortest = fills == Fills::Long ? LONG_FILL_BYTES : 4;
  for (LineRules rules : {LineRules{2, shortest}, LineRules{8, std::max<size_t>(shortest, 8)},
                          LineRules{NO_LIMIT, NO_LIMIT}}) {
    Body line = encodeLine(was, now, known, rules);
    if (!line.empty()) return line;
  }
  return {};
}

}  // namespace

std::vector<Body> encodeLineDelta(const Picture* previous, const Picture& next, size_t limit, Fills fills) {
  std::vector<Body> lines(next.height);
  std::vector<unsigned> changed;
  for (unsigned y = 0; y < next.height; ++y) {
    std::span<const uint8_t> was = previous ? previous->row(y) : std::span<const uint8_t>{};
    if (previous && std::equal(was.begin(), was.end(), next.row(y).begin())) continue;
    lines[y] = encodeLineFitting(was, next.row(y), previous != nullptr, fills);
    changed.push_back(y);
  }
  // Unchanged lines inside a band cost their packet count byte of 0.
  auto addCost = [&](int last, unsigned line) {
    return lines[line].size() + (last < 0 ? 0 : line - unsigned(last) - 1);
  };
  std::vector<Body> bodies;
  for (const Band& band : groupBands(changed, 4, limit, addCost)) {
    Body body;
    appendLe16(body, uint16_t(band.first));
    appendLe16(body, uint16_t(band.last - band.first + 1));
    for (unsigned y = band.first; y <= band.last; ++y) {
      if (lines[y].empty())
        appendByte(body, 0);
      else
        appendBytes(body, lines[y]);
    }
    bodies.push_back(std::move(body));
  }
  return bodies;
}

}  // namespace tools
