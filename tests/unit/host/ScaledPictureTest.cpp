/*
 * Checks how a 640x480 screen of colour indexes is placed in a target of another size, drawn
 * there, and how target points map back to it. A placement gives a rectangle whose scale is a
 * whole number for drawScaled, or 0 when the size is fractional and drawSmooth is used. The
 * drawing tests fill the target with a background colour first, so a write outside the rectangle
 * shows up as a changed pixel.
 */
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
  // The low byte is the index itself, so all 256 colours differ; index 5 gives 0x06000005. For
  // index 255 the product wraps to 0 and leaves 0x000000FF.
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x01000000u * (i + 1) + i;
  const uint32_t BACKGROUND = 0xDEADBEEF;
  // A drawer that used the width as its row step would shift each row by three pixels and fail
  // here.
  size_t pitch = size_t(width) + 3;  // rows wider than the picture's part
  std::vector<uint32_t> target(pitch * size_t(height), BACKGROUND);
  host::drawScaled(screen.pixels(), colours, picture, {target.data(), width, height, pitch});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < int(pitch); ++x) {
      int sx = x - picture.x, sy = y - picture.y;
      // Both bounds count: the target's width shuts out the three padding columns, and the
      // picture's rectangle shuts out the bars. At scale 2, offsets 6 and 7 both read screen
      // column 3.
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
  // The sizes cover exact fits, targets with room to spare, and targets smaller than the picture,
  // such as 1000x700 at scale 2, where 1280x960 has to be cut off.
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

TEST(ScaledPicture, SmoothScalingBlendsNeighboursAndStaysInItsRectangle) {
  testing_support::TestScreen screen;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) screen.pixel(x, y) = x < 320 ? 1 : 2;
  std::array<uint32_t, 256> colours{};
  colours[1] = 0x00000000;
  colours[2] = 0x00C8C8C8;  // 200 in each channel
  const uint32_t BACKGROUND = 0xFF123456;
  // The height decides: 640 * 700 / 480 is 933, while filling the width would need 750 rows. The
  // 67 spare columns split into 33 on the left and 34 on the right.
  host::PictureRect picture = host::fitPicture(1000, 700);  // 933x700 at 33,0
  ASSERT_EQ(picture.scale, 0);
  ASSERT_EQ(picture.x, 33);
  ASSERT_EQ(picture.width, 933);
  std::vector<uint32_t> target(1000 * 700, BACKGROUND);
  host::drawSmooth(screen.pixels(), colours, picture, {target.data(), 1000, 700, 1000});
  auto at = [&](int x, int y) { return target[size_t(y) * 1000 + x]; };
  EXPECT_EQ(at(32, 10), BACKGROUND);
  // The last picture column is 33 + 933 - 1 = 965, so 966 is the first one outside.
  EXPECT_EQ(at(966, 10), BACKGROUND);
  EXPECT_EQ(at(33, 0), colours[1]);
  EXPECT_EQ(at(965, 699), colours[2]);
  // Across the edge between the halves the channels climb from 0 to 200.
  uint32_t previous = 0;
  int between = 0;
  for (int x = 33 + 466 - 3; x <= 33 + 466 + 3; ++x) {
    uint32_t blue = at(x, 350) & 0xFF;
    EXPECT_GE(blue, previous);
    between += blue > 0 && blue < 200;
    previous = blue;
  }
  // Taking the nearest pixel would give just 0 and 200; a value between them proves that
  // neighbours were blended.
  EXPECT_GE(between, 1);
}

TEST(WindowLayout, ASmoothPictureFillsTheTighterSideAndMapsPointsBack) {
  struct Case {
    int width, height;
    host::PictureRect expected;
  };
  // In the second row the width decides: 800 * 480 / 640 is 600 rows, and the 400 left over put
  // 200 above the picture.
  const Case CASES[] = {
      {1000, 700, {33, 0, 933, 700, 0}},
      {800, 1000, {0, 200, 800, 600, 0}},
      {1280, 960, {0, 0, 1280, 960, 2}},  // a whole scale is drawn as one
  };
  for (const Case& c : CASES) {
    host::PictureRect r = host::fitPicture(c.width, c.height);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
    EXPECT_EQ(r.scale, c.expected.scale);
  }
  host::PictureRect r = host::fitPicture(1000, 700);
  // The last target pixel must reach the last screen pixel and not run past it: 932 * 640 / 933 is
  // 639.3, cut to 639.
  host::ScreenPoint p = host::screenPointAt(r, 33 + 932, 699);
  EXPECT_EQ(p.x, 639);
  EXPECT_EQ(p.y, 479);
  // 466 * 640 / 933 is 319.7 and is cut to 319, not rounded up; 350 * 480 / 700 is exactly 240.
  p = host::screenPointAt(r, 33 + 466, 350);
  EXPECT_EQ(p.x, 319);
  EXPECT_EQ(p.y, 240);
}

}  // namespace
