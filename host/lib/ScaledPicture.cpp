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
    int rowsLeft = std::min(y1, picture.y + (sourceRow + 1) * s) - y;
    const uint8_t* src = screen + size_t(sourceRow) * W;
    uint32_t* first = target.pixels + size_t(y) * target.pitch;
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

}  // namespace host
