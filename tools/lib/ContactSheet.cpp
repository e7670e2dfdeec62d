/*
 * Lays out a grid of reduced frames on a true-colour sheet, with each frame's number below it.
 * `contactSheet` takes the reduction factor and cell size from the first frame, so the frames are
 * expected to share its size, and it allocates the whole sheet before drawing. `drawThumbnail` and
 * `drawNumber` then go through `putPixel`, which drops anything outside the sheet.
 */
#include "tools/lib/ContactSheet.h"

#include <algorithm>
#include <string>

namespace tools {

namespace {

constexpr unsigned MAX_CELL = 160;
constexpr unsigned GAP = 6;
constexpr unsigned DIGIT_SCALE = 2;
constexpr unsigned DIGIT_W = 3, DIGIT_H = 5;
constexpr unsigned LABEL_H = DIGIT_H * DIGIT_SCALE + 4;
constexpr uint8_t BACKGROUND = 40, INK = 235;

// The digits 0-9 in 3x5 dots, one row of three bits per entry, top row first.
constexpr uint8_t DIGITS[10][DIGIT_H] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void putPixel(SheetPicture& s, unsigned x, unsigned y, uint8_t r, uint8_t g, uint8_t b) {
  if (x >= s.width || y >= s.height) return;
  uint8_t* p = &s.rgb[(size_t(y) * s.width + x) * 3];
  p[0] = r, p[1] = g, p[2] = b;
}

void drawNumber(SheetPicture& s, unsigned x, unsigned y, unsigned number) {
  for (char c : std::to_string(number)) {
    const uint8_t* glyph = DIGITS[c - '0'];
    // Bit 4 of a glyph row is its left dot and bit 1 its right one, so 5 draws dots left and right
    // with a gap between. Each dot becomes a 2x2 block.
    for (unsigned gy = 0; gy < DIGIT_H; ++gy)
      for (unsigned gx = 0; gx < DIGIT_W; ++gx)
        if (glyph[gy] & (4 >> gx))
          for (unsigned dy = 0; dy < DIGIT_SCALE; ++dy)
            for (unsigned dx = 0; dx < DIGIT_SCALE; ++dx)
              putPixel(s, x + gx * DIGIT_SCALE + dx, y + gy * DIGIT_SCALE + dy, INK, INK, INK);
    x += (DIGIT_W + 1) * DIGIT_SCALE;
  }
}

// The frame reduced by `factor`, each cell the average of its pixels' colours.
void drawThumbnail(SheetPicture& s, unsigned x0, unsigned y0, const AnimFrame& f, unsigned factor) {
  const Picture& p = f.picture;
  for (unsigned ty = 0; ty * factor < p.height; ++ty)
    for (unsigned tx = 0; tx * factor < p.width; ++tx) {
      // Cells at the right and bottom edges may cover fewer source pixels, so `n` counts those
      // really summed. It is at least 1, because the loops start each cell inside the picture.
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (unsigned y = ty * factor; y < std::min<unsigned>(p.height, (ty + 1) * factor); ++y)
        for (unsigned x = tx * factor; x < std::min<unsigned>(p.width, (tx + 1) * factor); ++x, ++n) {
          const Rgb& c = f.palette[p.at(x, y)];
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
      putPixel(s, x0 + tx, y0 + ty, uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n));
    }
}

}  // namespace

SheetPicture contactSheet(std::span<const AnimFrame> frames, std::span<const unsigned> numbers, unsigned columns) {
  SheetPicture s;
  if (frames.empty() || columns == 0) return s;
  const Picture& first = frames[0].picture;
  // Rounded up so that a cell never passes MAX_CELL: a width of 640 gives 4 and cells of 160, a
  // width of 170 gives 2 and cells of 85.
  const unsigned factor = std::max(1u, (unsigned(first.width) + MAX_CELL - 1) / MAX_CELL);
  const unsigned cellW = (first.width + factor - 1) / factor, cellH = (first.height + factor - 1) / factor;
  const unsigned cols = std::min<unsigned>(columns, unsigned(frames.size()));
  const unsigned rows = unsigned((frames.size() + cols - 1) / cols);
  // The last number stands for the widest label, which holds when the numbers rise. Three digits
  // take 3 * 4 * 2 = 24 pixels.
  const unsigned labelW = unsigned(std::to_string(numbers.back()).size()) * (DIGIT_W + 1) * DIGIT_SCALE;
  const unsigned pitchX = std::max(cellW, labelW) + GAP, pitchY = cellH + LABEL_H + GAP;
  s.width = GAP + cols * pitchX;
  s.height = GAP + rows * pitchY;
  s.rgb.assign(size_t(s.width) * s.height * 3, BACKGROUND);
  for (size_t i = 0; i < frames.size(); ++i) {
    const unsigned x = GAP + unsigned(i % cols) * pitchX, y = GAP + unsigned(i / cols) * pitchY;
    drawThumbnail(s, x, y, frames[i], factor);
    drawNumber(s, x, y + cellH + 3, numbers[i]);
  }
  return s;
}

}  // namespace tools
