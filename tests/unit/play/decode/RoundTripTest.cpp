/*
 * Writes animations with the tools' writer and plays them back through the player on the emulated
 * machine, comparing screen and DAC with the source frames after every record. `check` does the
 * whole trip, and the tests feed it pictures of different character and size.
 */
#include <gtest/gtest.h>

#include "play/decode/AnimFormat.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/SamplePictures.h"

using namespace decode_test;
using tools::AnimFrame;

namespace {

// Each frame has its own seed, so both picture and palette change from frame to frame.
std::vector<AnimFrame> noiseFrames(uint16_t w, uint16_t h, unsigned count, uint32_t seed) {
  std::vector<AnimFrame> frames;
  for (unsigned i = 0; i < count; ++i)
    frames.push_back({tools::noisePicture(w, h, seed + i), tools::randomPalette(seed + i)});
  return frames;
}

class RoundTrip : public DecodeFixture {
 protected:
  // Plays the written file: after every record the rectangle and the DAC show
  // that frame, the ring frame shows the first again, and nothing outside the
  // rectangle changes.
  void check(const std::vector<AnimFrame>& frames, const std::string& what) {
    tools::WriteResult written = tools::writeAnimation(frames);
    ASSERT_TRUE(written.ok()) << written.error;
    // Must come before playing: `screenShows` can only notice a stray write outside the rectangle
    // against a known background.
    paintBackground();
    mapFile(written.file);
    startAnimation();
    // Runs one record past the last frame; the modulo makes that ring record expect frame 0 again.
    for (size_t i = 0; i <= frames.size(); ++i) {
      const AnimFrame& want = frames[i % frames.size()];
      ASSERT_TRUE(playRecord()) << what << " record " << i;
      ASSERT_TRUE(screenShows(want.picture)) << what << " record " << i;
      ASSERT_TRUE(dacShows(want.palette)) << what << " record " << i;
    }
  }
};

TEST_F(RoundTrip, CartoonContent) {
  check(tools::cartoonFrames(640, 480, 6, 1), "640x480");
  check(tools::cartoonFrames(320, 200, 6, 2), "320x200");
  check(tools::cartoonFrames(639, 479, 3, 3), "639x479");
}

TEST_F(RoundTrip, DitheredContent) {
  check(tools::ditheredFrames(640, 480, 4, 4), "640x480");
  check(tools::ditheredFrames(333, 111, 4, 5), "333x111");
}

TEST_F(RoundTrip, RandomContent) {
  check(noiseFrames(640, 480, 2, 6), "640x480");
  check(noiseFrames(100, 60, 4, 7), "100x60");
  check(noiseFrames(1, 1, 3, 8), "1x1");
  check(noiseFrames(2, 480, 3, 9), "2x480");
}

}  // namespace
