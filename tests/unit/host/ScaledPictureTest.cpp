#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/lib/ScaledPicture.h"
#include "tests/support/TestScreen.h"

namespace {

// Every target pixel: the screen pixel under it through the colours, or the
// background where the picture is not.
void expectDrawn(const testing_support::TestScreen& screen, const host::PictureRect& picture, int width, int height) {
  std::array<uint32_t, 256> colours;
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x01000000u * (i + 1) + i;
  const uint32_t BACKGROUND = 0xDEADBEEF;
  size_t pitch = size_t(width) + 3;  // rows wider than the picture's part
  std::vector<uint32_t> target(pitch * size_t(height), BACKGROUND);
  host::drawScaled(screen.pixels(), colours, picture, {target.data(), width, height, pitch});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < int(pitch); ++x) {
      int sx = x - picture.x, sy = y - picture.y;
      bool inside = x < width && sx >= 0 && sy >= 0 && sx < picture.width && sy < picture.height;
      uint32_t expected =
          inside ? colours[screen.pixels()[(sy / picture.scale) * 640 + sx / picture.scale]] : BACKGROUND;
      ASSERT_EQ(target[size_t(y) * pitch + x], expected) << x << "," << y;
    }
  }
}

TEST(ScaledPicture, EachScreenPixelBecomesASquareAndNothingOutsideIsTouched) {
  testing_support::TestScreen screen;
  screen.fillPattern(5);
  const struct {
    int width, height, scale;
  } CASES[] = {
      {640, 480, 1}, {1280, 960, 2}, {1920, 1080, 2}, {2000, 1500, 3}, {600, 400, 1}, {1000, 700, 2}, {1, 1, 4},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.scale);
    expectDrawn(screen, host::placePicture(c.width, c.height, c.scale), c.width, c.height);
  }
}

}  // namespace
