// CHUNK_WORD_DELTA bodies: line_count, then line words (bit 15 set: move down
// by -w lines; clear: the line's packet count), each line's packets of
// (skip, n) with n = 0..127 literal words or n = -128..-1 one word repeated.
// A word is two pixels, the left one in its low byte.
#include "tools/lib/Bands.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/RunSplitter.h"

namespace tools {

namespace {

constexpr size_t MAX_SKIP = 255;

// Columns where the words that cover a line's changes start, in rising order,
// each word inside the line and clear of the one before it. Empty (nullopt)
// when no such cover exists.
std::optional<std::vector<size_t>> placeWords(std::span<const uint8_t> was, std::span<const uint8_t> now, bool known) {
  const size_t width = now.size();
  std::vector<size_t> starts;
  size_t column = 0;  // first pixel that no word covers or passes
  for (size_t x = 0; x < width; ++x) {
    if (x < column || (known && was[x] == now[x])) continue;
    // A skip holds at most 255 pixels: a longer gap is crossed by rewriting
    // one word after each 255.
    while (x > column + MAX_SKIP) {
      starts.push_back(column + MAX_SKIP);
      column += MAX_SKIP + 2;
    }
    if (x < column) continue;
    if (x + 1 < width) {
      starts.push_back(x);
      column = x + 2;
      continue;
    }
    // The last pixel of the line can only be the high byte of a word that
    // starts one pixel before it.
    if (x == 0) return std::nullopt;  // a line one pixel wide
    if (column <= x - 1) {
      starts.push_back(x - 1);
      column = x + 1;
      continue;
    }
    // That pixel is taken by the words before: move the run of touching
    // words that ends there one pixel left, which is possible unless the run
    // starts the line.
    size_t first = starts.size() - 1;
    while (first > 0 && starts[first - 1] + 2 == starts[first]) --first;
    if (starts[first] == 0) return std::nullopt;
    for (size_t k = first; k < starts.size(); ++k) --starts[k];
    starts.push_back(x - 1);
    column = x + 1;
  }
  return starts;
}

// The line word (packet count) and the packets of one line that changed.
std::optional<Body> encodeLine(std::span<const uint8_t> was, std::span<const uint8_t> now, bool known, size_t minFill) {
  auto starts = placeWords(was, now, known);
  if (!starts) return std::nullopt;
  Body packets;
  size_t count = 0;
  size_t column = 0;
  for (size_t k = 0; k < starts->size();) {
    size_t words = 1;  // touching words form one span
    while (k + words < starts->size() && (*starts)[k + words] == (*starts)[k] + 2 * words) ++words;
    const size_t start = (*starts)[k];
    auto same = [&](size_t i, size_t j) {
      return now[start + 2 * i] == now[start + 2 * j] && now[start + 2 * i + 1] == now[start + 2 * j + 1];
    };
    auto pieces = splitRuns(words, RunRules{minFill, 127, 128}, same);
    for (size_t p = 0; p < pieces.size(); ++p) {
      const RunPiece& piece = pieces[p];
      appendByte(packets, uint8_t(p == 0 ? start - column : 0));
      const auto pixels = now.subspan(start + 2 * piece.start, piece.fill ? 2 : 2 * piece.length);
      appendByte(packets, piece.fill ? uint8_t(-int(piece.length)) : uint8_t(piece.length));
      appendBytes(packets, pixels);
    }
    count += pieces.size();
    column = start + 2 * words;
    k += words;
  }
  Body line;
  appendLe16(line, uint16_t(count));
  appendBytes(line, packets);
  return line;
}

}  // namespace

std::optional<std::vector<Body>> encodeWordDelta(const Picture* previous, const Picture& next, size_t limit,
                                                 Fills fills) {
  const size_t minFill = fills == Fills::Long ? LONG_FILL_BYTES / 2 : 3;
  std::vector<Body> lines(next.height);
  std::vector<unsigned> changed;
  for (unsigned y = 0; y < next.height; ++y) {
    std::span<const uint8_t> was = previous ? previous->row(y) : std::span<const uint8_t>{};
    if (previous && std::equal(was.begin(), was.end(), next.row(y).begin())) continue;
    auto line = encodeLine(was, next.row(y), previous != nullptr, minFill);
    if (!line) return std::nullopt;
    lines[y] = std::move(*line);
    changed.push_back(y);
  }
  // A line that does not follow the one before costs a skip word too.
  auto addCost = [&](int last, unsigned line) { return lines[line].size() + (int(line) > last + 1 ? 2 : 0); };
  std::vector<Body> bodies;
  for (const Band& band : groupBands(changed, 2, limit, addCost)) {
    Body body;
    size_t count = 0;
    for (unsigned y : changed) count += (y >= band.first && y <= band.last);
    appendLe16(body, uint16_t(count));
    unsigned current = 0;  // each chunk starts at row 0
    for (unsigned y = band.first; y <= band.last; ++y) {
      if (lines[y].empty()) continue;
      if (y > current) appendLe16(body, uint16_t(-int(y - current)));
      appendBytes(body, lines[y]);
      current = y + 1;
    }
    bodies.push_back(std::move(body));
  }
  return bodies;
}

}  // namespace tools
