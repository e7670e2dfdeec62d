#include "host/lib/WindowLayout.h"

#include <algorithm>

#include "machine/Screen.h"

namespace host {

namespace {
constexpr int W = machine::Screen::WIDTH, H = machine::Screen::HEIGHT;
}

int fittingScale(int width, int height) { return std::max(1, std::min(width / W, height / H)); }

PictureRect placePicture(int width, int height, int scale) {
  int fits = fittingScale(width, height);
  PictureRect r;
  r.scale = scale <= 0 ? fits : std::min(scale, fits);
  r.width = W * r.scale;
  r.height = H * r.scale;
  r.x = (width - r.width) / 2;
  r.y = (height - r.height) / 2;
  return r;
}

ScreenPoint screenPointAt(const PictureRect& picture, int x, int y) {
  auto axis = [&](int v, int origin, int limit) {
    int d = v - origin;
    return d < 0 ? 0 : std::min(d / picture.scale, limit - 1);
  };
  return {axis(x, picture.x, W), axis(y, picture.y, H)};
}

}  // namespace host
