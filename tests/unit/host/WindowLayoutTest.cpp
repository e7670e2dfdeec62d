/*
 * Checks the geometry between a window and the 640 by 480 picture inside it. placePicture turns an
 * output size and a wanted scale (0 for the largest) into a rectangle, and screenPointAt uses that
 * rectangle to turn an output point back into a picture pixel.
 */
#include <gtest/gtest.h>

#include "host/lib/WindowLayout.h"

namespace {

TEST(WindowLayout, ThePictureTakesTheLargestWholeScaleAndIsCentred) {
  struct Case {
    int width, height, scale;
    host::PictureRect expected;
  };
  // For 1920x1080 the width allows 3 and the height 2, so the scale is 2 and the picture 1280x960;
  // the margins are (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60.
  const Case CASES[] = {
      {640, 480, 0, {0, 0, 640, 480, 1}},
      {1280, 960, 0, {0, 0, 1280, 960, 2}},
      {1920, 1080, 0, {320, 60, 1280, 960, 2}},  // letterboxed full screen
      {2560, 1440, 0, {320, 0, 1920, 1440, 3}},
      {1919, 1439, 0, {319, 239, 1280, 960, 2}},  // rounds down; the odd pixel goes right and below
      {600, 400, 0, {-20, -40, 640, 480, 1}},     // smaller than one: scale 1, cut equally
      {1920, 1080, 1, {640, 300, 640, 480, 1}},   // the scale asked for
      {1920, 1080, 5, {320, 60, 1280, 960, 2}},   // reduced to what fits
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " scale " << c.scale);
    host::PictureRect r = host::placePicture(c.width, c.height, c.scale);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
    EXPECT_EQ(r.scale, c.expected.scale);
  }
}

TEST(WindowLayout, OutputPointsMapToScreenPixelsAndStayOnTheScreen) {
  host::PictureRect letterbox = host::placePicture(1920, 1080, 0);  // at 320,60, scale 2
  struct Case {
    int x, y, sx, sy;
  };
  // A point loses the margin and is divided by the scale: 1599 gives (1599 - 320) / 2 = 639.
  // Points in the margins or outside the window are held to the nearest edge, so x = -5 gives 0
  // while y = 500 still gives 220.
  const Case CASES[] = {
      {320, 60, 0, 0}, {321, 61, 0, 0},        {322, 62, 1, 1},   {1599, 1019, 639, 479},
      {0, 0, 0, 0},    {1919, 1079, 639, 479}, {-5, 500, 0, 220}, {960, 540, 320, 240},
  };
  for (const Case& c : CASES) {
    host::ScreenPoint p = host::screenPointAt(letterbox, c.x, c.y);
    EXPECT_EQ(p.x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.sy) << c.x << "," << c.y;
  }
}

}  // namespace
