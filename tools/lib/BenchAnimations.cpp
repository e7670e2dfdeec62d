/*
 * Builds animations for timing playback: `movingBands` repaints one band of rows per frame over a
 * fixed background, and `ditheredFrames` supplies the other kind. The band seed is a constant, so
 * the same count gives the same bands on every run.
 */
#include "tools/lib/BenchAnimations.h"

#include "tools/lib/SamplePictures.h"

namespace tools {

namespace {

std::vector<AnimFrame> movingBands(unsigned count) {
  Palette palette = randomPalette(7);
  Picture still(640, 480);
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) still.at(x, y) = uint8_t((x / 16 + y / 12) % 64);
  std::vector<AnimFrame> frames;
  uint32_t seed = 99;
  for (unsigned f = 0; f < count; ++f) {
    seed = seed * 1664525u + 1013904223u;
    // A band of 10% to 30% of the rows, somewhere on the screen, gets a pattern of this frame.
    unsigned rows = 48 + (seed >> 8) % 97;
    unsigned top = (seed >> 20) % (480 - rows);
    // Starting from `still` wipes the previous band. The new one uses indexes 64-127 against 0-63
    // below, so each of its pixels differs.
    AnimFrame frame{still, palette};
    for (unsigned y = top; y < top + rows; ++y)
      for (unsigned x = 0; x < 640; ++x) frame.picture.at(x, y) = uint8_t(64 + ((x + f * 5) / 8 + y / 6) % 64);
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace

std::vector<AnimFrame> benchFrames(std::string_view kind, unsigned count) {
  if (kind == "delta") return movingBands(count);
  if (kind == "dithered") return ditheredFrames(640, 480, count, 5);
  return {};
}

}  // namespace tools
