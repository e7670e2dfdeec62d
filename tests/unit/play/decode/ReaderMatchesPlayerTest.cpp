// flick shows what play shows: its reader of animation files (export, sheet,
// check) against the player's own decoders on the model, record by record.
#include <gtest/gtest.h>

#include "play/decode/AnimFormat.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/AnimBuilder.h"
#include "tools/lib/AnimInspect.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/SamplePictures.h"

using namespace decode_test;
using tools::AnimFrame;

namespace {

using Bytes = std::vector<uint8_t>;

class ReaderMatchesPlayer : public DecodeFixture {
 protected:
  void check(const Bytes& file, const std::string& what) {
    tools::AnimReading reading = tools::readAsPlayed(file);
    ASSERT_TRUE(reading.ok()) << what << ": " << reading.error;
    mapFile(file);
    startAnimation();
    const play::AnimHeader h = play::parseAnimHeader(file);
    for (size_t i = 0; i <= h.frames; ++i) {
      ASSERT_TRUE(playRecord()) << what << " record " << i + 1;
      const AnimFrame& want = reading.shown[i];
      for (unsigned y = 0; y < h.height; ++y)
        for (unsigned x = 0; x < h.width; ++x)
          ASSERT_EQ(pixel(x + state.CentreOffsetX, y + state.CentreOffsetY), want.picture.at(x, y))
              << what << " record " << i + 1 << " (" << x << ", " << y << ")";
      ASSERT_TRUE(dacShows(want.palette)) << what << " record " << i + 1;
      // The export's palette is that DAC expanded as the dumps expand it.
      const AnimFrame shown = tools::shownFrame(want);
      auto dac = machine.vga.palette();
      for (size_t e = 0; e < 256; ++e)
        ASSERT_EQ(shown.palette[e].g, uint8_t((dac[e * 3 + 1] << 2) | (dac[e * 3 + 1] >> 4))) << e;
    }
  }
};

TEST_F(ReaderMatchesPlayer, FilesTheWriterMakes) {
  auto written = [](const std::vector<AnimFrame>& frames) {
    tools::WriteResult w = tools::writeAnimation(frames);
    EXPECT_TRUE(w.ok()) << w.error;
    return w.file;
  };
  check(written(tools::cartoonFrames(320, 200, 4, 1)), "cartoon 320x200");
  check(written(tools::ditheredFrames(640, 480, 2, 2)), "dithered 640x480");
  check(written({{tools::noisePicture(639, 479, 3), tools::randomPalette(3)}}), "noise 639x479");
}

// What the writer never makes but the format allows: a passed-over record,
// an ignored chunk, type bits 8-14, the high word of frame1_offset, skip
// words and lines without packets.
TEST_F(ReaderMatchesPlayer, TheFormatsOddButSoundCorners) {
  tools::AnimBuilder b;
  play::AnimHeader h;
  h.type = play::TYPE_ANIMATION;
  h.frames = 4;
  h.width = 8;
  h.height = 6;
  h.speed = 70;
  h.frame1_offset = 0x10000 + 200;
  b.header(h);
  b.padTo(200, 0x55);
  Bytes colours = {1, 0, 0, 0};  // one packet of all 256 entries
  for (int i = 0; i < 256; ++i) colours.insert(colours.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  b.beginFrame();
  b.chunk(play::CHUNK_COLOUR, colours);
  Bytes rows;
  for (int y = 0; y < 6; ++y) rows.insert(rows.end(), {2, 4, uint8_t(y + 1), 0xFC, 9, 8, 7, 6});
  b.chunk(0x8F0F, rows);  // a byte run with bits 8-14 set
  b.endFrame();
  b.beginFrame(0x1234);  // passed over, whatever its count says
  b.endFrame(7);
  b.beginFrame();
  b.fillerChunk(40);
  b.chunk(play::CHUNK_COMPRESSED | play::CHUNK_WORD_DELTA,
          Bytes{2, 0, 0xFE, 0xFF, 1, 0, 2, 0xFF, 3, 4, 1, 0, 0, 1, 5, 6});
  b.chunk(play::CHUNK_COMPRESSED | play::CHUNK_LINE_DELTA, Bytes{1, 0, 3, 0, 1, 1, 0xFE, 2, 0, 1, 7, 1, 9});
  b.endFrame();
  b.emptyFrame();
  // The ring frame: back to frame 1.
  b.beginFrame();
  b.chunk(play::CHUNK_COMPRESSED | play::CHUNK_BYTE_RUN, rows);
  b.endFrame();
  const Bytes file = b.finish();
  check(file, "odd corners");
  // The deltas did change the picture: the comparison above saw them.
  const tools::AnimReading r = tools::readAsPlayed(file);
  EXPECT_NE(r.shown[2].picture, r.shown[0].picture);
  EXPECT_EQ(r.shown[4].picture, r.shown[0].picture);
}

}  // namespace
