/*
 * Draws the indexed screen into a clipped rectangle of 32-bit pixels in two ways. drawScaled
 * repeats each screen pixel along both axes and divides by the scale, which must be at least 1.
 * drawSmooth ignores the scale and maps each output pixel back to a screen position. It blends
 * after the colour table lookup, since indexes themselves cannot be mixed.
 */
#include "host/lib/ScaledPicture.h"

#include <algorithm>
#include <cstring>

#include "machine/Screen.h"

namespace host {

void drawScaled(const uint8_t* screen, std::span<const uint32_t, 256> colours, const PictureRect& picture,
                const PixelTarget& target) {
  constexpr int W = machine::Screen::WIDTH;
  const int s = picture.scale;
  const int x0 = std::max(0, picture.x), x1 = std::min(target.width, picture.x + picture.width);
  const int y0 = std::max(0, picture.y), y1 = std::min(target.height, picture.y + picture.height);
  if (x0 >= x1 || y0 >= y1) return;
  int y = y0;
  while (y < y1) {
    // One screen row makes `s` target rows: expand it once, copy the rest.
    int sourceRow = (y - picture.y) / s;
    // A picture that starts above the target may show only part of a row's copies: with picture.y
    // = -3 and s = 2, target row 0 falls in source row 1, which ends at -3 + 4 = 1, so one row is
    // left.
    int rowsLeft = std::min(y1, picture.y + (sourceRow + 1) * s) - y;
    const uint8_t* src = screen + size_t(sourceRow) * W;
    uint32_t* first = target.pixels + size_t(y) * target.pitch;
    // Clipping on the left can also begin inside a pixel's copies: with picture.x = -3 and s = 2,
    // sx is 1 and one copy is left.
    int sx = (x0 - picture.x) / s, copiesLeft = s - (x0 - picture.x) % s;
    for (int x = x0; x < x1; ++x) {
      first[x] = colours[src[sx]];
      if (--copiesLeft == 0) {
        ++sx;
        copiesLeft = s;
      }
    }
    for (int r = 1; r < rowsLeft; ++r)
      std::memcpy(first + size_t(r) * target.pitch + x0, first + x0, size_t(x1 - x0) * sizeof(uint32_t));
    y += rowsLeft;
  }
}

namespace {

// a + (b - a) * t / 256 in each byte of two 32-bit pixels.
uint32_t blend(uint32_t a, uint32_t b, uint32_t t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    // The difference can be negative, so the sum is done in int: from 200 to 100 at t = 64 gives
    // 200 - 25 = 175.
    out |= uint32_t(ca + (cb - ca) * int(t) / 256) << shift;
  }
  return out;
}

}  // namespace

void drawSmooth(const uint8_t* screen, std::span<const uint32_t, 256> colours, const PictureRect& picture,
                const PixelTarget& target) {
  constexpr int W = machine::Screen::WIDTH, H = machine::Screen::HEIGHT;
  if (picture.width <= 0 || picture.height <= 0) return;
  const int x0 = std::max(0, picture.x), x1 = std::min(target.width, picture.x + picture.width);
  const int y0 = std::max(0, picture.y), y1 = std::min(target.height, picture.y + picture.height);
  // Source positions in 1/256 pixel, taken at the centre of each output pixel.
  auto source = [](int d, int size, int limit) {
    // Source centres lie half a pixel in, hence the 128 taken off. For a picture 1280 wide, d = 1
    // gives 3 * 640 * 256 / 2560 - 128 = 64, a quarter of the way from column 0 to column 1.
    int64_t at = (int64_t(2 * d + 1) * limit * 256 / (2 * int64_t(size))) - 128;
    // At the near edge d = 0 would give -64 in that picture. At the far edge the clamp leaves a
    // fraction of 0, so the repeated last row or column adds no weight.
    return std::clamp<int64_t>(at, 0, int64_t(limit - 1) * 256);
  };
  for (int y = y0; y < y1; ++y) {
    int64_t sy = source(y - picture.y, picture.height, H);
    int row = int(sy >> 8), below = std::min(row + 1, H - 1);
    uint32_t ty = uint32_t(sy & 0xFF);
    const uint8_t* top = screen + size_t(row) * W;
    const uint8_t* bottom = screen + size_t(below) * W;
    uint32_t* out = target.pixels + size_t(y) * target.pitch;
    for (int x = x0; x < x1; ++x) {
      int64_t sx = source(x - picture.x, picture.width, W);
      int col = int(sx >> 8), right = std::min(col + 1, W - 1);
      uint32_t tx = uint32_t(sx & 0xFF);
      uint32_t upper = blend(colours[top[col]], colours[top[right]], tx);
      uint32_t lower = blend(colours[bottom[col]], colours[bottom[right]], tx);
      out[x] = blend(upper, lower, ty);
    }
  }
}

}  // namespace host
