/*
 * Works out where the picture lies in a window, at a whole scale or filling one side, and maps
 * window positions back to screen pixels.
 */
#include "host/lib/WindowLayout.h"

#include <algorithm>
#include <cstdint>

#include "machine/Screen.h"

namespace host {

namespace {
constexpr int W = machine::Screen::WIDTH, H = machine::Screen::HEIGHT;
}

int fittingScale(int width, int height) { return std::max(1, std::min(width / W, height / H)); }

PictureRect placePicture(int width, int height, int scale) {
  int fits = fittingScale(width, height);
  PictureRect r;
  // A scale of 0 or less asks for the largest fit. Since that is at least 1, a smaller window gets
  // negative offsets and shows the middle.
  r.scale = scale <= 0 ? fits : std::min(scale, fits);
  r.width = W * r.scale;
  r.height = H * r.scale;
  r.x = (width - r.width) / 2;
  r.y = (height - r.height) / 2;
  return r;
}

PictureRect fitPicture(int width, int height) {
  PictureRect r;
  r.scale = 0;
  // Whichever side is the tighter one is filled; the other keeps 4:3.
  if (int64_t(width) * H <= int64_t(height) * W) {
    // Sides stay at least 1 because screenPointAt() divides by them.
    r.width = std::max(1, width);
    r.height = std::max(1, int(int64_t(r.width) * H / W));
  } else {
    r.height = std::max(1, height);
    r.width = std::max(1, int(int64_t(r.height) * W / H));
  }
  // Non-zero only when both sides are the same whole multiple.
  if (r.width == W * (r.width / W) && r.height == H * (r.width / W)) r.scale = r.width / W;
  r.x = (width - r.width) / 2;
  r.y = (height - r.height) / 2;
  return r;
}

ScreenPoint screenPointAt(const PictureRect& picture, int x, int y) {
  auto axis = [&](int v, int origin, int size, int limit) {
    // At double size, offset 5 maps to pixel 2; positions outside go to the nearest edge.
    int64_t d = v - origin;
    return d < 0 ? 0 : int(std::min<int64_t>(d * limit / size, limit - 1));
  };
  return {axis(x, picture.x, picture.width, W), axis(y, picture.y, picture.height, H)};
}

}  // namespace host
