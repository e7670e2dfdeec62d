#include <gtest/gtest.h>

#include "tools/lib/BodyDecoders.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"

using namespace tools;
using namespace play;

namespace {

// Applies bodies of one type to `shown` and checks each was read in full.
void applyAll(uint16_t type, const std::vector<Body>& bodies, Picture& shown) {
  for (const Body& body : bodies) {
    BodyRead r = decodePictureBody(type, body, shown);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.consumed, body.size());
  }
}

// A picture that differs from `base` at the pixels where `changed` says so.
Picture changedAt(const Picture& base, auto changed) {
  Picture p = base;
  for (unsigned y = 0; y < p.height; ++y)
    for (unsigned x = 0; x < p.width; ++x)
      if (changed(x, y)) p.at(x, y) = uint8_t(base.at(x, y) + 1 + (x + y) % 7);
  return p;
}

// Row packet counts of a byte-run body.
std::vector<unsigned> byteRunPacketCounts(const Body& body, const Picture& p) {
  std::vector<unsigned> counts;
  size_t pos = 0;
  for (unsigned y = 0; y < p.height; ++y) {
    unsigned packets = body[pos++];
    counts.push_back(packets);
    for (unsigned k = 0; k < packets; ++k) {
      int n = int8_t(body[pos++]);
      pos += n >= 0 ? 1 : size_t(-n);
    }
  }
  return counts;
}

TEST(WholeEncoders, ByteRunRowsDecodeToThePictureWithinPacketLimits) {
  struct Case {
    const char* name;
    Picture picture;
    unsigned mostPackets;
  };
  Picture flat(640, 2, 9);
  Picture threeAndOne(640, 1);  // runs of 3 and single pixels: 320 packets would be needed
  for (unsigned x = 0; x < 640; ++x) threeAndOne.at(x, 0) = x % 4 == 3 ? uint8_t(x) : 7;
  Picture one(1, 1, 5);
  const Case cases[] = {
      {"flat 640: five runs of 127 and one of 5", flat, 6},
      {"runs of 3 and single pixels", threeAndOne, 255},
      {"noise: literals of 128", noisePicture(640, 3, 1), 5},
      {"one pixel", one, 1},
      {"odd width cartoon", cartoonFrames(639, 50, 1, 4)[0].picture, 255},
  };
  for (const Case& c : cases) {
    Body body = encodeByteRun(c.picture);
    Picture shown(c.picture.width, c.picture.height, 0xEE);
    applyAll(CHUNK_BYTE_RUN, {body}, shown);
    EXPECT_EQ(shown, c.picture) << c.name;
    for (unsigned count : byteRunPacketCounts(body, c.picture)) {
      EXPECT_GE(count, 1u) << c.name;
      EXPECT_LE(count, c.mostPackets) << c.name;
    }
  }
}

TEST(WholeEncoders, CopyIsTheRowsInOrder) {
  Picture p = noisePicture(3, 2, 9);
  EXPECT_EQ(encodeCopy(p), p.pixels);
}

TEST(DeltaEncoders, OnlyChangedLinesAreDescribed) {
  const Picture base = cartoonFrames(320, 200, 1, 2)[0].picture;
  const Picture next = changedAt(base, [](unsigned x, unsigned y) { return (y == 10 || y == 13) && x > 5 && x < 9; });
  auto lines = encodeLineDelta(&base, next);
  ASSERT_EQ(lines.size(), 1u);
  // first_line 10, line_count 4, then each line: 1 packet (skip 6, literal 3) or none.
  Body expected{10,
                0,
                4,
                0,
                1,
                6,
                3,
                next.at(6, 10),
                next.at(7, 10),
                next.at(8, 10),
                0,
                0,
                1,
                6,
                3,
                next.at(6, 13),
                next.at(7, 13),
                next.at(8, 13)};
  EXPECT_EQ(lines[0], expected);

  auto words = encodeWordDelta(&base, next);
  ASSERT_TRUE(words && words->size() == 1);
  // line_count 2; skip 10 lines (-10), 1 packet: skip 6, 2 words; skip 2 lines; the same.
  Body expectedWords{2,
                     0,
                     0xF6,
                     0xFF,
                     1,
                     0,
                     6,
                     2,
                     next.at(6, 10),
                     next.at(7, 10),
                     next.at(8, 10),
                     next.at(9, 10),
                     0xFE,
                     0xFF,
                     1,
                     0,
                     6,
                     2,
                     next.at(6, 13),
                     next.at(7, 13),
                     next.at(8, 13),
                     next.at(9, 13)};
  EXPECT_EQ((*words)[0], expectedWords);

  EXPECT_TRUE(encodeLineDelta(&base, base).empty());
  EXPECT_TRUE(encodeWordDelta(&base, base)->empty());
}

// Every delta encoder, applied to the picture it was given, must give the
// target exactly: over many small random cases and some shaped ones.
TEST(DeltaEncoders, RoundTripRandomSmallPictures) {
  uint32_t seed = 1;
  for (uint16_t w = 1; w <= 9; ++w)
    for (uint16_t h = 1; h <= 4; ++h)
      for (int density = 0; density < 4; ++density, ++seed) {
        const Picture base = noisePicture(w, h, seed);
        Picture mask = noisePicture(w, h, seed * 31);
        Picture next =
            changedAt(base, [&](unsigned x, unsigned y) { return mask.at(x, y) % 4 < unsigned(density + 1); });
        // Few colours, so that runs and fills occur.
        for (unsigned i = 0; i < next.pixels.size(); ++i)
          if (next.pixels[i] != base.pixels[i]) next.pixels[i] = uint8_t(next.pixels[i] % 3);

        Picture shown = base;
        applyAll(CHUNK_LINE_DELTA, encodeLineDelta(&base, next), shown);
        ASSERT_EQ(shown, next) << "line delta " << w << "x" << h << " seed " << seed;

        Picture fresh(w, h, 0xEE);
        applyAll(CHUNK_LINE_DELTA, encodeLineDelta(nullptr, next), fresh);
        ASSERT_EQ(fresh, next) << "line delta from unknown " << w << "x" << h;

        if (auto words = encodeWordDelta(&base, next)) {
          shown = base;
          applyAll(CHUNK_WORD_DELTA, *words, shown);
          ASSERT_EQ(shown, next) << "word delta " << w << "x" << h << " seed " << seed;
        } else {
          // Only a one-pixel-wide picture, or a line of odd width changed to its ends, has no pixel-pair cover.
          EXPECT_TRUE(w == 1 || w % 2 == 1) << w << "x" << h << " seed " << seed;
        }
      }
}

TEST(DeltaEncoders, WordDeltaCoversTheLastPixelOfOddWidths) {
  struct Case {
    const char* name;
    uint16_t width;
    std::vector<unsigned> changed;  // columns of row 0
    bool possible;
  };
  const Case cases[] = {
      {"last pixel alone", 639, {638}, true},
      {"pair before the last pixel moves left", 5, {2, 3, 4}, true},
      {"touching pairs from column 1 move left", 7, {1, 2, 3, 4, 5, 6}, true},
      {"gap at column 0 takes the move", 5, {1, 3, 4}, true},
      {"whole odd line", 5, {0, 1, 2, 3, 4}, false},
      {"whole even line", 6, {0, 1, 2, 3, 4, 5}, true},
      {"one pixel wide", 1, {0}, false},
  };
  for (const Case& c : cases) {
    const Picture base(c.width, 2, 3);
    Picture next = base;
    for (unsigned x : c.changed) next.at(x, 0) = 200;
    auto words = encodeWordDelta(&base, next);
    ASSERT_EQ(words.has_value(), c.possible) << c.name;
    if (!words) continue;
    Picture shown = base;
    applyAll(CHUNK_WORD_DELTA, *words, shown);
    EXPECT_EQ(shown, next) << c.name;
  }
}

TEST(DeltaEncoders, GapsBeyond255PixelsAndManyPacketsStayInTheFormat) {
  struct Case {
    const char* name;
    bool (*changed)(unsigned x, unsigned y);
  };
  const Case cases[] = {
      {"ends of a 640 line", [](unsigned x, unsigned) { return x == 0 || x == 639; }},
      {"a pixel after 600 unchanged", [](unsigned x, unsigned) { return x == 600; }},
      // The pair that crosses the first 255 pixels also covers the change.
      {"a pixel at column 256", [](unsigned x, unsigned) { return x == 256; }},
      {"pixels at columns 255 and 511", [](unsigned x, unsigned) { return x == 255 || x == 511; }},
      // Runs of four and single pixels: 256 packets under the first rules.
      {"fills and literals alternating", [](unsigned, unsigned) { return true; }},
  };
  for (const Case& c : cases) {
    const Picture base = noisePicture(640, 4, 5);
    Picture next = changedAt(base, c.changed);
    for (unsigned x = 0; x < 640; ++x)
      if (c.changed(x, 0)) next.at(x, 1) = x % 5 < 4 ? 0x11 : uint8_t(x);
    for (const Picture* from : {&base, static_cast<const Picture*>(nullptr)}) {
      Picture shown = from ? base : Picture(640, 4, 0xEE);
      auto lines = encodeLineDelta(from, next);
      applyAll(CHUNK_LINE_DELTA, lines, shown);
      EXPECT_EQ(shown, next) << c.name;
      shown = from ? base : Picture(640, 4, 0xEE);
      auto words = encodeWordDelta(from, next);
      ASSERT_TRUE(words) << c.name;
      applyAll(CHUNK_WORD_DELTA, *words, shown);
      EXPECT_EQ(shown, next) << c.name;
    }
  }
}

// Fills of a one-line delta body, in pixels; fill packets back to back (a
// run longer than one packet holds) count as one.
std::vector<size_t> fillLengths(uint16_t type, const Body& body) {
  const bool words = type == CHUNK_WORD_DELTA;
  size_t at = words ? 2 : 4;  // line count (and first line)
  const unsigned packets = words ? unsigned(body[at] | body[at + 1] << 8) : body[at];
  at += words ? 2 : 1;
  std::vector<size_t> fills;
  bool afterFill = false;
  for (unsigned k = 0; k < packets; ++k) {
    const bool joined = afterFill && body[at] == 0;
    const int n = int8_t(body[at + 1]);
    at += 2;
    afterFill = n < 0;
    if (n < 0 && joined) fills.back() += size_t(-n) * (words ? 2 : 1);
    else if (n < 0) fills.push_back(size_t(-n) * (words ? 2 : 1));
    at += (words ? 2 : 1) * (n < 0 ? 1 : size_t(n));
  }
  return fills;
}

// A run of repeated pixels (or pixel pairs) inside noise becomes a fill from
// 4 pixels or 3 pairs with short fills, and only from 32 bytes with long
// ones; every body gives the picture back, from what was shown or from
// unknown.
TEST(DeltaEncoders, LongFillsStartAt32BytesAndRoundTrip) {
  for (size_t run : {size_t(6), size_t(30), size_t(32), size_t(34), size_t(64), size_t(200), size_t(300)}) {
    const Picture base = noisePicture(640, 1, 9);
    Picture next = noisePicture(640, 1, 10);
    for (size_t x = 0; x < run; ++x) next.at(unsigned(100 + x), 0) = x % 2 ? 0x41 : 0x42;  // pairs repeat
    Picture flat = next;
    for (size_t x = 0; x < run; ++x) flat.at(unsigned(100 + x), 0) = 0x41;  // pixels repeat too
    for (Fills fills : {Fills::Short, Fills::Long}) {
      const size_t shortest = fills == Fills::Long ? 32 : 0;
      for (const Picture* from : {&base, static_cast<const Picture*>(nullptr)}) {
        auto lines = encodeLineDelta(from, flat, EXPAND_LIMIT, fills);
        Picture shown = from ? base : Picture(640, 1, 0xEE);
        applyAll(CHUNK_LINE_DELTA, lines, shown);
        EXPECT_EQ(shown, flat) << run;
        ASSERT_EQ(lines.size(), 1u);
        auto lineFills = fillLengths(CHUNK_LINE_DELTA, lines[0]);
        EXPECT_EQ(!lineFills.empty(), run >= std::max<size_t>(shortest, 4)) << run;
        for (size_t f : lineFills) EXPECT_GE(f, std::min(shortest, run)) << run;

        for (const Picture* target : {&next, &flat}) {
          auto words = encodeWordDelta(from, *target, EXPAND_LIMIT, fills);
          ASSERT_TRUE(words && words->size() == 1u) << run;
          shown = from ? base : Picture(640, 1, 0xEE);
          applyAll(CHUNK_WORD_DELTA, *words, shown);
          EXPECT_EQ(shown, *target) << run;
          auto wordFills = fillLengths(CHUNK_WORD_DELTA, (*words)[0]);
          EXPECT_EQ(!wordFills.empty(), run >= std::max<size_t>(shortest, 6)) << run;
          for (size_t f : wordFills) EXPECT_GE(f, std::min(shortest, run)) << run;
        }
      }
    }
  }
}

TEST(DeltaEncoders, BodiesBeyondTheLimitAreSplitIntoBands) {
  // Noise at 640x480 needs about 311 KB of line-delta body.
  const Picture next = noisePicture(640, 480, 77);
  auto lines = encodeLineDelta(nullptr, next);
  auto words = encodeWordDelta(nullptr, next);
  ASSERT_TRUE(words);
  for (auto* bands : {&lines, &*words}) {
    EXPECT_EQ(bands->size(), 2u);
    for (const Body& b : *bands) EXPECT_LE(b.size(), EXPAND_LIMIT);
  }
  // Line-delta bands follow each other without gap or overlap.
  EXPECT_EQ(lines[0][0] | lines[0][1] << 8, 0);
  const unsigned firstCount = lines[0][2] | lines[0][3] << 8;
  EXPECT_EQ(unsigned(lines[1][0] | lines[1][1] << 8), firstCount);
  EXPECT_EQ(unsigned(lines[1][2] | lines[1][3] << 8), 480 - firstCount);

  for (uint16_t type : {CHUNK_LINE_DELTA, CHUNK_WORD_DELTA}) {
    Picture shown(640, 480, 0xEE);
    applyAll(type, type == CHUNK_LINE_DELTA ? lines : *words, shown);
    EXPECT_EQ(shown, next) << type;
  }
  // A smaller limit gives more bands, each within it.
  auto small = encodeLineDelta(nullptr, next, 20000);
  EXPECT_GE(small.size(), 16u);
  for (const Body& b : small) EXPECT_LE(b.size(), 20000u);
}

}  // namespace

namespace {

// The reference decoders must refuse what the encoders must never produce,
// or the round trips above would prove nothing.
TEST(BodyDecoders, RefusePictureBodiesOutsideTheFormat) {
  struct Case {
    const char* name;
    uint16_t type;
    Body body;
    const char* error;
  };
  const Case cases[] = {
      {"byte-run row of no packets", CHUNK_BYTE_RUN, {0}, "line 0: byte-run row without packets"},
      {"byte-run row too short", CHUNK_BYTE_RUN, {1, 3, 7}, "line 0: byte-run row of 3 pixels, not 4"},
      {"byte-run row too long", CHUNK_BYTE_RUN, {1, 5, 7}, "line 0 reaches past the 4-pixel width"},
      {"byte-run literal cut short", CHUNK_BYTE_RUN, {1, 0xFC, 1, 2}, "body ends early"},
      {"line delta of no lines", CHUNK_LINE_DELTA, {0, 0, 0, 0}, "line delta of no lines"},
      {"line delta below the rectangle", CHUNK_LINE_DELTA, {1, 0, 2, 0, 0, 0}, "line 2 is below the 2-line rectangle"},
      {"line-delta skip past the row",
       CHUNK_LINE_DELTA,
       {0, 0, 1, 0, 1, 5, 0},
       "line 0 reaches past the 4-pixel width"},
      {"line-delta fill past the row",
       CHUNK_LINE_DELTA,
       {0, 0, 1, 0, 1, 2, 0xFD, 9},
       "line 0 reaches past the 4-pixel width"},
      {"word delta of no lines", CHUNK_WORD_DELTA, {0, 0}, "word delta of no lines"},
      {"word-delta line of no packets", CHUNK_WORD_DELTA, {1, 0, 0, 0}, "line 0: word-delta line without packets"},
      {"word delta below the rectangle",
       CHUNK_WORD_DELTA,
       {1, 0, 0xFE, 0xFF, 1, 0, 0, 0},
       "line 2 is below the 2-line rectangle"},
      {"word past the row", CHUNK_WORD_DELTA, {1, 0, 1, 0, 3, 1, 7, 7}, "line 0 reaches past the 4-pixel width"},
      {"not a picture type", 11, {}, "not a picture chunk type"},
  };
  for (const Case& c : cases) {
    Picture p(4, 2, 1);  // 4 pixels wide, 2 rows
    EXPECT_EQ(decodePictureBody(c.type, c.body, p).error, c.error) << c.name;
  }
}

}  // namespace
