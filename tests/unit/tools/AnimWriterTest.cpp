/*
 * Writes animations from generated pictures and reads them back, checking both that the pictures
 * survive and that the encoding chosen for them is a small one. The path is from frames through
 * writeAnimation to bytes, and through readAnimation to the shown pictures and the records with
 * their chunks. The frames shown are the inputs in order followed by the ring frame, which must
 * equal the first input. FrameEncoder is also called directly to see which chunks it plans for a
 * given change. Other tests cover the limit on one chunk body and the inputs that the writer
 * refuses.
 */
#include <gtest/gtest.h>

#include "tools/lib/AnimReader.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/SamplePictures.h"

using namespace tools;
using namespace play;

namespace {

// Reads the file back from two different starting screens and palettes: the
// first frame must not depend on what was shown before it.
void expectRoundTrip(const std::vector<AnimFrame>& frames, const std::string& name) {
  WriteResult w = writeAnimation(frames);
  // A fatal failure here leaves only this helper; the calling test goes on with its next set of
  // pictures.
  ASSERT_TRUE(w.ok()) << name << ": " << w.error;
  const Picture& p = frames[0].picture;
  // The palette changes along with the fill, so a first frame that relied on either what was on
  // screen or the colours already loaded would differ in at least one pass.
  for (uint8_t fill : {uint8_t(0), uint8_t(0xA5)}) {
    AnimFrame start{Picture(p.width, p.height, fill), randomPalette(fill)};
    AnimReading r = readAnimation(w.file, start);
    ASSERT_TRUE(r.ok()) << name << ": " << r.error;
    EXPECT_EQ(r.header.type, TYPE_ANIMATION);
    EXPECT_EQ(r.header.frames, frames.size());
    EXPECT_EQ(r.header.width, p.width);
    EXPECT_EQ(r.header.height, p.height);
    EXPECT_EQ(r.header.speed, 70);
    EXPECT_EQ(r.header.frame1_offset, 128u);
    EXPECT_EQ(r.header.file_size, w.file.size());
    EXPECT_EQ(r.end, w.file.size());
    ASSERT_EQ(r.shown.size(), frames.size() + 1) << name;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_TRUE(r.shown[i].picture == frames[i].picture) << name << " frame " << i + 1;
      EXPECT_TRUE(r.shown[i].palette == frames[i].palette) << name << " palette " << i + 1;
    }
    EXPECT_TRUE(r.shown.back() == frames[0]) << name << " ring frame";
    // No body may expand beyond what the player can take in one piece, whatever the picture's
    // size.
    for (const RecordInfo& rec : r.records)
      for (const ChunkInfo& c : rec.chunks) EXPECT_LE(c.bodySize, EXPAND_LIMIT) << name;
  }
}

struct Size {
  uint16_t width, height;
};

class AnimWriterRoundTrip : public ::testing::TestWithParam<Size> {};

TEST_P(AnimWriterRoundTrip, CartoonDitheredAndNoise) {
  const Size c = GetParam();
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  expectRoundTrip(cartoonFrames(c.width, c.height, 4, 1), "cartoon " + size);
  expectRoundTrip(ditheredFrames(c.width, c.height, 3, 2), "dithered " + size);
  std::vector<AnimFrame> noise;
  // Both picture and palette get a new seed, so consecutive frames have almost nothing in common
  // for a delta to use.
  for (uint32_t s = 0; s < 2; ++s) noise.push_back({noisePicture(c.width, c.height, s), randomPalette(s)});
  expectRoundTrip(noise, "noise " + size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AnimWriterRoundTrip,
                         ::testing::Values(Size{320, 200}, Size{640, 480}, Size{639, 479}, Size{1, 1}, Size{7, 3},
                                           Size{2, 480}),
                         [](const auto& info) {
                           // Replaces the default numeric suffix with the size, such as 640x480;
                           // test names may hold only letters, digits and underscores, so the x is
                           // a letter.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A reader that asks for some pictures keeps those alone, in order, and
// still lists every record.
TEST(AnimReader, KeepsOnlyThePicturesAskedFor) {
  // Five frames make six records, numbered from 0, so index 5 is the ring frame.
  const auto frames = cartoonFrames(64, 40, 5, 4);
  WriteResult w = writeAnimation(frames);
  ASSERT_TRUE(w.ok()) << w.error;
  const AnimFrame start{Picture(64, 40), {}};
  const AnimReading all = readAnimation(w.file, start);
  ASSERT_TRUE(all.ok()) << all.error;
  struct Case {
    const char* name;
    // Called with the record's index; it decides what is kept in shown, not what is read.
    KeepShown keep;
    std::vector<size_t> kept;
  } cases[] = {
      {"none", [](size_t) { return false; }, {}},
      {"first and ring", [](size_t r) { return r == 0 || r == 5; }, {0, 5}},
      {"every second", [](size_t r) { return r % 2 == 0; }, {0, 2, 4}},
  };
  for (const Case& c : cases) {
    const AnimReading r = readAnimation(w.file, start, c.keep);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    EXPECT_EQ(r.records.size(), all.records.size()) << c.name;
    ASSERT_EQ(r.shown.size(), c.kept.size()) << c.name;
    // Entry k of the shorter list must equal the picture at its original index: for "every
    // second", r.shown[1] is all.shown[2]. Skipped pictures must still have been decoded, since
    // later deltas build on them.
    for (size_t k = 0; k < c.kept.size(); ++k) EXPECT_TRUE(r.shown[k] == all.shown[c.kept[k]]) << c.name << " " << k;
  }
}

// The only frame is also the last, so returning to it changes nothing and its record is a bare
// header.
TEST(AnimWriter, OneFrameHasARingFrameOfNoChunks) {
  const auto frames = cartoonFrames(64, 40, 1, 3);
  WriteResult w = writeAnimation(frames);
  ASSERT_TRUE(w.ok());
  AnimReading r = readAnimation(w.file, AnimFrame{Picture(64, 40), {}});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[1].header.magic, FRAME_MAGIC);
  EXPECT_EQ(r.records[1].header.chunk_count, 0);
}

// The chunk types (without the compression bit) of each record.
std::vector<std::vector<uint16_t>> chunkTypes(const std::vector<uint8_t>& file, uint16_t w, uint16_t h) {
  AnimReading r = readAnimation(file, AnimFrame{Picture(w, h), {}});
  EXPECT_TRUE(r.ok()) << r.error;
  std::vector<std::vector<uint16_t>> types;
  for (const RecordInfo& rec : r.records) {
    types.emplace_back();
    for (const ChunkInfo& c : rec.chunks) types.back().push_back(uint16_t(c.chunk_type & 0xFF));
  }
  return types;
}

TEST(AnimWriter, RecordsHoldOnlyWhatChanged) {
  const Palette palette = randomPalette(4);
  AnimFrame first{cartoonFrames(320, 200, 1, 5)[0].picture, palette};
  AnimFrame same = first;
  AnimFrame recoloured = first;
  recoloured.palette[17] = {1, 2, 3};
  // Takes over the changed palette, so that going to black is a change of picture only and needs
  // no colour chunk.
  AnimFrame black{Picture(320, 200, 0), recoloured.palette};
  AnimFrame onePixel = black;
  onePixel.picture.at(100, 50) = 3;
  WriteResult w = writeAnimation(std::vector<AnimFrame>{first, same, recoloured, black, onePixel});
  ASSERT_TRUE(w.ok());
  auto types = chunkTypes(w.file, 320, 200);
  // Five frames and the ring frame.
  ASSERT_EQ(types.size(), 6u);
  EXPECT_EQ(types[0].front(), CHUNK_COLOUR);  // the whole palette first
  EXPECT_GE(types[0].size(), 2u);
  EXPECT_TRUE(types[1].empty());
  EXPECT_EQ(types[2], std::vector<uint16_t>{CHUNK_COLOUR});
  EXPECT_EQ(types[3], std::vector<uint16_t>{CHUNK_BLACK});
  ASSERT_EQ(types[4].size(), 1u);
  // Either delta may win on size, so both are accepted; a copy or byte run of the full picture
  // would be a failure.
  EXPECT_TRUE(types[4][0] == CHUNK_LINE_DELTA || types[4][0] == CHUNK_WORD_DELTA);

  AnimReading r = readAnimation(w.file, AnimFrame{Picture(320, 200), {}});
  // Colour body of the single change: count word, skip 17, count 1, 3 bytes, pad.
  EXPECT_EQ(r.records[2].chunks[0].bodySize, 8u);
  // One changed pixel out of 64,000 should cost a handful of bytes, which also shows that
  // unchanged lines are not stored.
  EXPECT_LT(r.records[4].chunks[0].storedSize, 20u);
  EXPECT_EQ(r.records[3].chunks[0].storedSize, 3u);
}

// Line and word delta are both "delta": which of them is smaller is the
// compressor's business.
std::string kindsOf(const PicturePlan& plan) {
  // Joins the kinds in the order they are to be carried out, so the comparison catches a clear
  // that comes after the drawing. An empty plan gives an empty string.
  std::string kinds;
  for (const PlannedChunk& p : plan) {
    if (!kinds.empty()) kinds += " ";
    kinds += p.type == CHUNK_BLACK                                        ? "black"
             : p.type == CHUNK_COPY                                       ? "copy"
             : p.type == CHUNK_BYTE_RUN                                   ? "byte run"
             : (p.type == CHUNK_LINE_DELTA || p.type == CHUNK_WORD_DELTA) ? "delta"
                                                                          : "?";
  }
  return kinds;
}

TEST(FrameEncoder, PlansTheSmallestEncodingForTheChange) {
  struct Case {
    const char* name;
    // Null means that the contents of the screen are unknown, so the plan may not rely on any
    // pixel already being right.
    const Picture* from;
    Picture to;
    std::string kinds;
  };
  Picture sprite(640, 480, 0);  // a small sprite on black
  for (unsigned y = 200; y < 220; ++y)
    for (unsigned x = 300; x < 330; ++x) sprite.at(x, y) = uint8_t(x ^ y);
  Picture moved = sprite;
  // The sprite holds 310 ^ 205 = 507 here, cut to 251 in a byte, so writing 1 really changes the
  // pixel.
  moved.at(310, 205) = 1;
  const Picture flat(320, 200, 9);
  const Case cases[] = {
      {"unchanged", &sprite, sprite, ""},
      {"all black", &sprite, Picture(640, 480, 0), "black"},
      {"sprite on an unknown screen: clear it, then draw", nullptr, sprite, "black delta"},
      {"one pixel", &sprite, moved, "delta"},
      {"flat colour on an unknown screen", nullptr, flat, "byte run"},
      {"a shown picture of another size counts as unknown", &sprite, flat, "byte run"},
  };
  // One encoder serves all the cases, so a plan must follow from its two arguments and not from
  // the pictures planned before.
  FrameEncoder encoder;
  for (const Case& c : cases) EXPECT_EQ(kindsOf(encoder.planPicture(c.from, c.to)), c.kinds) << c.name;
}

TEST(AnimWriter, PicturesTooLargeForOneBodyAreSplit) {
  struct Case {
    const char* name;
    Picture picture;
    // Upper limit for the picture chunks; the colour chunk at index 0 is not counted.
    size_t mostChunks;
  };
  // 639x320 noise: the byte run (206,400 bytes) does not fit, the copy
  // (204,480) does. 640x321 noise: neither fits. 640x480 noise: bands.
  const Case cases[] = {
      {"639x320 noise", noisePicture(639, 320, 1), 1},
      {"640x321 noise", noisePicture(640, 321, 2), 3},
      {"640x480 noise", noisePicture(640, 480, 3), 3},
  };
  for (const Case& c : cases) {
    std::vector<AnimFrame> frames{{c.picture, randomPalette(1)}};
    WriteResult w = writeAnimation(frames);
    ASSERT_TRUE(w.ok());
    AnimReading r = readAnimation(w.file, AnimFrame{Picture(c.picture.width, c.picture.height, 7), {}});
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    EXPECT_EQ(r.shown[0].picture, c.picture) << c.name;
    const auto& chunks = r.records[0].chunks;
    ASSERT_GE(chunks.size(), 2u) << c.name;
    EXPECT_LE(chunks.size() - 1, c.mostChunks) << c.name;
    size_t total = 0;
    for (size_t i = 1; i < chunks.size(); ++i) {
      EXPECT_LE(chunks[i].bodySize, EXPAND_LIMIT) << c.name;
      total += chunks[i].bodySize;
    }
    // Noise offers no runs worth having, so the bodies together must hold at least one byte per
    // pixel; less would mean that part of the picture was left out.
    EXPECT_GE(total, c.picture.pixels.size()) << c.name;
    if (c.mostChunks > 1) {
      EXPECT_GE(chunks.size() - 1, 2u) << c.name;
    }
  }
}

TEST(AnimWriter, CompressesCartoonsWell) {
  const auto frames = cartoonFrames(640, 480, 8, 9);
  WriteResult w = writeAnimation(frames);
  ASSERT_TRUE(w.ok());
  // Eight raw frames are 2.4 MB.
  EXPECT_LT(w.file.size(), 8 * 640 * 480 / 30);
}

TEST(AnimWriter, RefusesWhatItCannotWrite) {
  struct Case {
    const char* name;
    std::vector<AnimFrame> frames;
    std::string error;
  };
  AnimFrame wide{Picture(641, 10), {}};
  AnimFrame empty{Picture(10, 0), {}};
  AnimFrame small{Picture(10, 10), {}};
  AnimFrame other{Picture(10, 11), {}};
  AnimFrame broken = small;
  // The picture still claims 10x10 but holds 99 pixels. The writer must therefore compare the
  // pixel data too, not just width and height, and it answers with the same message as for
  // differing sizes.
  broken.picture.pixels.pop_back();
  const Case cases[] = {
      {"no frames", {}, "no frames to write"},
      {"too wide", {wide}, "picture size 641x10 outside 1x1 to 640x480"},
      {"no rows", {empty}, "picture size 10x0 outside 1x1 to 640x480"},
      {"sizes differ", {small, other}, "picture 2 does not have the size of the first"},
      {"pixels missing", {small, broken}, "picture 2 does not have the size of the first"},
  };
  for (const Case& c : cases) {
    WriteResult w = writeAnimation(c.frames);
    EXPECT_EQ(w.error, c.error) << c.name;
    // A refusal leaves no partial output behind, so a caller cannot mistake a fragment for a file.
    EXPECT_TRUE(w.file.empty()) << c.name;
  }
}

}  // namespace
