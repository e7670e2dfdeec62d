#include <gtest/gtest.h>

#include "tools/lib/ContactSheet.h"

using namespace tools;

namespace {

TEST(ContactSheet, ReducedFramesInRowsWithTheirNumbersBelow) {
  // Two 320x200 frames: reduced by 2 to 160x100; the first red, the second
  // half green and half blue, so its cells average the two.
  AnimFrame red{Picture(320, 200, 1), {}}, mixed{Picture(320, 200, 2), {}};
  red.palette[1] = {255, 0, 0};
  mixed.palette[2] = {0, 200, 0};
  mixed.palette[3] = {0, 0, 100};
  for (unsigned y = 0; y < 200; ++y) mixed.picture.at(0, y) = 3;  // column 0 blue: the first cell averages
  const std::vector<AnimFrame> frames = {red, mixed, red};
  const std::vector<unsigned> numbers = {1, 12, 23};
  SheetPicture s = contactSheet(frames, numbers, 2);
  // Cells of 166 (160 + gap) by 120 (100 + label + gap), two columns, two rows.
  ASSERT_EQ(s.width, 6u + 2 * 166);
  ASSERT_EQ(s.height, 6u + 2 * 120);
  auto at = [&](unsigned x, unsigned y) {
    const uint8_t* p = &s.rgb[(size_t(y) * s.width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(6, 6), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(6 + 166, 6), (Rgb{0, 100, 50}));  // one blue and one green pixel
  EXPECT_EQ(at(6 + 166 + 1, 6), (Rgb{0, 200, 0}));
  EXPECT_EQ(at(6, 6 + 120), (Rgb{255, 0, 0}));  // the third frame starts the second row
  EXPECT_EQ(at(5, 6), (Rgb{40, 40, 40}));       // the gap
  // "12" under the second cell: the top row of 1 (010) and of 2 (111), two by two.
  const unsigned labelY = 6 + 100 + 3, x2 = 6 + 166;
  EXPECT_EQ(at(x2, labelY), (Rgb{40, 40, 40}));
  EXPECT_EQ(at(x2 + 2, labelY), (Rgb{235, 235, 235}));
  EXPECT_EQ(at(x2 + 8, labelY + 1), (Rgb{235, 235, 235}));
  EXPECT_EQ(at(x2 + 8 + 5, labelY), (Rgb{235, 235, 235}));
  EXPECT_EQ(at(x2 + 8 + 6, labelY), (Rgb{40, 40, 40}));
}

}  // namespace
