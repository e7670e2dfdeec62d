/*
 * Feeds encoded chunks to the player's screen decoders and compares the whole 640x480 display
 * memory with an expected picture. Most cases aim at the 64 KB bank ends, which fall inside screen
 * rows 102, 204, 307 and 409, where a decoder must split its write and switch banks. Bodies come
 * from the tools' encoders or are built byte by byte for shapes that need exact control. The
 * background is painted first, so a pixel written outside the intended area shows up as a
 * difference.
 */
#include <gtest/gtest.h>

#include "play/decode/AnimFormat.h"
#include "play/decode/Placement.h"
#include "play/decode/RowCursor.h"
#include "play/video/Bank.h"
#include "play/decode/ScreenDecoders.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"

using namespace play;
using namespace decode_test;
using tools::appendByte;
using tools::appendLe16;
using tools::Body;
using tools::Picture;

namespace {

constexpr uint16_t COMPRESSED_COPY = CHUNK_COMPRESSED | CHUNK_COPY;
constexpr uint16_t COMPRESSED_BYTE_RUN = CHUNK_COMPRESSED | CHUNK_BYTE_RUN;
constexpr uint16_t COMPRESSED_LINE_DELTA = CHUNK_COMPRESSED | CHUNK_LINE_DELTA;
constexpr uint16_t COMPRESSED_WORD_DELTA = CHUNK_COMPRESSED | CHUNK_WORD_DELTA;
constexpr uint16_t COMPRESSED_BLACK = CHUNK_COMPRESSED | CHUNK_BLACK;

// `Screen` is one flat array of 640-byte rows, so a fill that reaches past column 639 would
// continue in the next row.
void fillAt(Screen& s, uint32_t x, uint32_t y, uint32_t n, uint8_t v) {
  for (uint32_t i = 0; i < n; ++i) s[y * 640 + x + i] = v;
}

// Runs of 50 pixels whose value changes with the row: runs cross every bank end.
Picture bandedPicture(uint16_t width, uint16_t height) {
  Picture p(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) p.at(x, y) = uint8_t(x / 50 * 13 + y);
  // Evaluated from left to right: column 120 of row 10 gives 120 / 50 = 2, times 13, plus 10 = 36.
  // Values wrap at 256.
  return p;
}

class ScreenDecoders : public DecodeFixture {
 protected:
  void SetUp() override { paintBackground(); }
};

TEST_F(ScreenDecoders, CopyOf640x320IsSplitAtTheBankEndsWithNoPixelLostOrDoubled) {
  Picture picture = tools::noisePicture(640, 320, 7);
  playFrame(640, 320, {{COMPRESSED_COPY, tools::encodeCopy(picture)}});
  // (480 - 320) / 2, so screen row 102 shows picture row 22.
  EXPECT_EQ(state.CentreOffsetY, 80);
  EXPECT_TRUE(screenShows(picture));
  // The bank ends inside rows 102, 204 and 307 fall at columns 256, 512 and 128.
  for (auto [x, y] : {std::pair{255u, 102u}, {256u, 102u}, {511u, 204u}, {512u, 204u}, {127u, 307u}, {128u, 307u}})
    EXPECT_EQ(pixel(x, y), picture.at(x, y - 80)) << x << "," << y;
}

TEST_F(ScreenDecoders, BlackFillClearsExactlyTheCentredRectangle) {
  playFrame(320, 200, {{COMPRESSED_BLACK, {}}});
  EXPECT_EQ(state.CentreOffsetX, 160);
  EXPECT_EQ(state.CentreOffsetY, 140);
  EXPECT_TRUE(screenShows(Picture(320, 200, 0)));
}

TEST_F(ScreenDecoders, Width639StartsAtColumn0) {
  Picture picture = tools::noisePicture(639, 300, 3);
  playFrame(639, 300, {{COMPRESSED_COPY, tools::encodeCopy(picture)}});
  // (640 - 639) / 2 rounds down to 0, which leaves the spare column on the right.
  EXPECT_EQ(state.CentreOffsetX, 0);
  EXPECT_TRUE(screenShows(picture));
}

TEST_F(ScreenDecoders, ByteRunRowsAreShownAcrossTheBankEndInRow307) {
  Picture picture = bandedPicture(640, 480);
  // Row 307 also gets literals across column 128.
  for (uint32_t x = 120; x < 136; ++x) picture.at(x, 307) = uint8_t(x * 5);
  // The bands alone give runs of equal pixels here. The changed pixels form a literal on both
  // sides of the bank end at column 128, so that kind of packet has to be split too.
  playFrame(640, 480, {{COMPRESSED_BYTE_RUN, tools::encodeByteRun(picture)}});
  EXPECT_TRUE(screenShows(picture));
}

TEST_F(ScreenDecoders, ByteRunOfEverySizeAndContent) {
  struct Case {
    uint16_t w, h;
    bool noise;
  } cases[] = {{1, 1, true}, {640, 300, true}, {640, 480, false}, {320, 200, false}, {17, 479, true}, {639, 3, false}};
  for (const Case& c : cases) {
    // Sizes shrink and grow between cases, so what the previous case left outside the new
    // rectangle has to be painted over.
    paintBackground();
    Picture picture = c.noise ? tools::noisePicture(c.w, c.h, c.w) : bandedPicture(c.w, c.h);
    playFrame(c.w, c.h, {{COMPRESSED_BYTE_RUN, tools::encodeByteRun(picture)}});
    EXPECT_TRUE(screenShows(picture)) << c.w << "x" << c.h;
  }
}

// Rows as no writer makes them, in a 100x200 animation at column 270, whose
// rows lie in one bank each and move to the next bank between animation
// rows 64 and 65 (screen rows 204 and 205): a literal followed by a literal,
// a literal that ends the row, short rows that keep the rest of the row
// before (also when that row lies in the bank before), rows with no packets.
TEST_F(ScreenDecoders, ByteRunRowsOfEveryShapeKeepTheRowBeforeWhereShort) {
  const uint16_t width = 100, height = 200;
  Body body;
  Picture want(width, height);
  // Lives across rows on purpose: a short row overwrites only its start, and what remains is the
  // row before, just as the decoder is expected to leave it.
  std::vector<uint8_t> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    Body packets;
    uint32_t produced = 0, count = 0;
    // A negative count byte announces literals: 60 of them are written as 0xC4, followed by the 60
    // values. Both lambdas also advance `produced` and update `row`, so the expected picture grows
    // along with the encoded body.
    auto literal = [&](uint32_t n) {
      appendByte(packets, uint8_t(-int(n)));
      for (uint32_t i = 0; i < n; ++i, ++produced) {
        row[produced] = uint8_t(y * 7 + produced * 3);
        appendByte(packets, row[produced]);
      }
      ++count;
    };
    auto run = [&](uint32_t n, uint8_t v) {
      appendByte(packets, uint8_t(n));
      appendByte(packets, v);
      for (uint32_t i = 0; i < n; ++i) row[produced++] = v;
      ++count;
    };
    // Row 65 would be case 1, a full row. It is made short instead, so its columns 10 to 99 must
    // be fetched from row 64, which lies in the previous bank.
    switch (y == 65 ? 8 : y % 8) {
      case 8: run(10, 0x77); break;                        // the first row in bank 2, short after a row in bank 1
      case 0: literal(60), literal(40); break;             // two literals in a row, the last ends the row
      case 1: run(30, uint8_t(y)), literal(70); break;
      case 2: literal(5); break;                           // short: the rest of row y - 1
      case 3: break;                                       // no packets: row y - 1 again
      case 4: run(3, 1), literal(17), run(80, uint8_t(y)); break;
      case 5: run(20, 2); break;                           // short
      default: literal(1), run(99, uint8_t(y + 1)); break;
    }
    // The packet count comes first in the row but is known only after the packets are built, hence
    // the separate `packets` buffer.
    appendByte(body, uint8_t(count));
    body.insert(body.end(), packets.begin(), packets.end());
    for (uint32_t x = 0; x < width; ++x) want.at(x, y) = row[x];
  }
  playFrame(width, height, {{COMPRESSED_BYTE_RUN, body}});
  EXPECT_EQ(state.CentreOffsetX, 270);
  EXPECT_TRUE(screenShows(want));
}

TEST_F(ScreenDecoders, LineDeltaChangesEveryLineAndLeavesALineOfNoPacketsAlone) {
  Body body;
  appendLe16(body, 100);  // first_line
  appendLe16(body, 4);    // line_count
  // Line 100: a fill and a literal.
  for (uint8_t b : {2, 10, 0xFB, 7, 3, 2, 1, 2}) appendByte(body, b);
  // Line 101: no packets.
  appendByte(body, 0);
  // Line 102: a fill across the bank end at column 256.
  for (uint8_t b : {1, 250, 0xF4, 9}) appendByte(body, b);
  // Line 103: the longest fill.
  for (uint8_t b : {1, 0, 0x80, 5}) appendByte(body, b);
  playFrame(640, 480, {{COMPRESSED_LINE_DELTA, body}});

  Screen want = backgroundScreen();
  fillAt(want, 10, 100, 5, 7);
  want[100 * 640 + 18] = 1;
  want[100 * 640 + 19] = 2;
  fillAt(want, 250, 102, 12, 9);
  fillAt(want, 0, 103, 128, 5);
  EXPECT_TRUE(screenIs(want));
}

// Offset 102 * 640 + 255 is 65535, the last byte of bank 0. The fill ends there without crossing,
// yet row 103 starts at 65920 and has to be written in bank 1.
TEST_F(ScreenDecoders, ARunEndingExactlyAtTheBankEndMovesTheNextRowIntoThatBank) {
  Body body;
  appendLe16(body, 102);
  appendLe16(body, 2);
  for (uint8_t b : {1, 250, 0xFA, 3}) appendByte(body, b);  // columns 250..255: the last bytes of bank 0
  for (uint8_t b : {1, 0, 0xFC, 4}) appendByte(body, b);    // row 103, columns 0..3: bank 1
  playFrame(640, 480, {{COMPRESSED_LINE_DELTA, body}});
  Screen want = backgroundScreen();
  fillAt(want, 250, 102, 6, 3);
  fillAt(want, 0, 103, 4, 4);
  EXPECT_TRUE(screenIs(want));
  EXPECT_EQ(state.CurrentBank, 1);
}

// Word-delta cases are run on both line paths' processor classes.
class WordDelta : public ScreenDecoders, public ::testing::WithParamInterface<uint16_t> {
 protected:
  // The base class paints the background first; the processor class must then be set before a
  // frame is played.
  void SetUp() override {
    ScreenDecoders::SetUp();
    state.CpuClass = GetParam();
  }
};

// One changed line, a skip word of -102 that leads to row 102, and one packet: skip 255 columns,
// then three literal words. The first word has its low byte at column 255 in bank 0 and its high
// byte at column 256 in bank 1.
TEST_P(WordDelta, LiteralRunAtColumn255OfRow102IsSplitBetweenTheBytesOfAWord) {
  Body body;
  appendLe16(body, 1);
  appendLe16(body, uint16_t(-102));
  appendLe16(body, 1);
  for (uint8_t b : {255, 3, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}) appendByte(body, b);
  playFrame(640, 480, {{COMPRESSED_WORD_DELTA, body}});
  Screen want = backgroundScreen();
  for (uint8_t i = 0; i < 6; ++i) want[102 * 640 + 255 + i] = uint8_t(0x11 + i);
  EXPECT_TRUE(screenIs(want));
}

TEST_P(WordDelta, SkipWordOfMinus3MovesAcrossTheBankEnd) {
  // The line count of 2 covers the two lines with packets; skip words are not counted.
  Body body;
  appendLe16(body, 2);
  appendLe16(body, uint16_t(-100));
  appendLe16(body, 1);
  for (uint8_t b : {0, 0xFF, 0x21, 0x22}) appendByte(body, b);  // row 100: a fill of one word
  appendLe16(body, 0xFFFD);                                     // from row 101 down to row 104, in bank 1
  appendLe16(body, 2);
  for (uint8_t b : {0, 1, 0x31, 0x32, 1, 0xFE, 0x41, 0x42}) appendByte(body, b);
  playFrame(640, 480, {{COMPRESSED_WORD_DELTA, body}});
  Screen want = backgroundScreen();
  want[100 * 640] = 0x21;
  want[100 * 640 + 1] = 0x22;
  want[104 * 640] = 0x31;
  want[104 * 640 + 1] = 0x32;
  // The packet skips one column after the literal at columns 0 and 1, so the fill starts at column
  // 3. 0xFE repeats the word twice, which puts its first byte on odd columns.
  for (uint32_t x = 3; x < 7; ++x) want[104 * 640 + x] = x & 1 ? 0x41 : 0x42;
  EXPECT_TRUE(screenIs(want));
  EXPECT_EQ(state.CurrentBank, 1);
}

TEST_P(WordDelta, WholePicturesOfEveryContentInAndAcrossBanks) {
  for (auto [w, h] : {std::pair<uint16_t, uint16_t>{640, 480}, {320, 200}, {2, 480}, {638, 1}}) {
    for (bool noise : {false, true}) {
      paintBackground();
      Picture before = bandedPicture(w, h);
      // Without noise, `after` starts equal to `before` and gets scattered single pixels in every
      // third row, so the delta is mostly skips. With noise nearly everything changes.
      Picture after = noise ? tools::noisePicture(w, h, w + h) : bandedPicture(w, h);
      for (uint32_t y = 0; y < h; y += 3)
        for (uint32_t x = y % 5; x < w; x += 7) after.at(x, y) = uint8_t(x ^ y);
      auto bodies = tools::encodeWordDelta(&before, after);
      ASSERT_TRUE(bodies.has_value());
      std::vector<Chunk> chunks{{COMPRESSED_COPY, tools::encodeCopy(before)}};
      // Above `EXPAND_LIMIT` pixels the starting picture is sent as a byte run in place of the
      // copy chunk.
      if (size_t(w) * h > EXPAND_LIMIT) chunks = {{COMPRESSED_BYTE_RUN, tools::encodeByteRun(before)}};
      // The encoder may return several bodies; they build on one another and must be played in
      // this order, after the starting picture.
      for (const Body& b : *bodies) chunks.push_back({COMPRESSED_WORD_DELTA, b});
      playFrame(w, h, chunks);
      EXPECT_TRUE(screenShows(after)) << w << "x" << h << (noise ? " noise" : " bands");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByProcessor, WordDelta, ::testing::Values(uint16_t(0x0386), uint16_t(0x0286)),
                         [](const auto& info) { return info.param == 0x0386 ? "On80386" : "On80286"; });

// The decoders do not care which chip switches the banks.
class OnAdapter : public DecodeFixture, public ::testing::WithParamInterface<std::pair<const char*, unsigned>> {
 protected:
  // `Board` is static because it runs while the base class is being constructed, before this
  // object's own members exist.
  OnAdapter() : DecodeFixture(Board(GetParam().first, GetParam().second)) {}
  static machine::MachineConfig Board(const char* adapter, unsigned granularityKb) {
    machine::MachineConfig c = VirtualTime();
    c.adapter = adapter;
    c.vesaGranularityKb = granularityKb;
    return c;
  }
  void SetUp() override { paintBackground(); }
};

// Runs the copy, byte-run, word-delta and line-delta decoders with each bank-switching chip.
TEST_P(OnAdapter, EveryDecoderSplitsItsRowsAtTheBankEnds) {
  Picture band = tools::noisePicture(640, 320, 5);
  playFrame(640, 320, {{COMPRESSED_COPY, tools::encodeCopy(band)}});
  EXPECT_TRUE(screenShows(band));
  Picture full = bandedPicture(640, 480);
  for (uint32_t y = 100; y < 420; y += 3)
    for (uint32_t x = 0; x < 640; x += 5) full.at(x, y) = uint8_t(x * y);
  std::vector<Chunk> chunks{{COMPRESSED_BYTE_RUN, tools::encodeByteRun(bandedPicture(640, 480))}};
  auto words = tools::encodeWordDelta(nullptr, full);
  ASSERT_TRUE(words.has_value());
  for (const Body& b : *words) chunks.push_back({COMPRESSED_WORD_DELTA, b});
  paintBackground();
  playFrame(640, 480, chunks);
  EXPECT_TRUE(screenShows(full));
  // These are appended to the chunks already played, so the second frame repeats the byte run and
  // the word deltas before the line deltas turn `full` back into the bands.
  for (const Body& b : tools::encodeLineDelta(&full, bandedPicture(640, 480)))
    chunks.push_back({COMPRESSED_LINE_DELTA, b});
  playFrame(640, 480, chunks);
  EXPECT_TRUE(screenShows(bandedPicture(640, 480)));
}

// The two VESA boards differ in granularity: moving the window by one 64 KB bank is one unit on
// the first and 16 units of 4 KB on the second.
INSTANTIATE_TEST_SUITE_P(Chips, OnAdapter,
                         ::testing::Values(std::pair{"vesa", 64u}, std::pair{"vesa", 4u}, std::pair{"tseng4000", 64u},
                                           std::pair{"trident", 64u}, std::pair{"video7", 64u},
                                           std::pair{"paradise", 64u}));

// The full picture ends at offset 307199, in bank 4. The black rectangle starts at 140 * 640 + 160
// = 89760, in bank 1, so `FillBlack` has to select its bank itself and not rely on the one left
// selected.
TEST_F(ScreenDecoders, FillBlackAfterAChunkEndingInBank4StartsInItsOwnFirstRowsBank) {
  Picture picture = bandedPicture(640, 480);
  playFrame(640, 480, {{COMPRESSED_BYTE_RUN, tools::encodeByteRun(picture)}});
  EXPECT_EQ(state.CurrentBank, 4);
  placeAnimation(320, 200);
  FillBlack(player);
  Screen want(picture.pixels.begin(), picture.pixels.end());
  put(want, Picture(320, 200, 0), 160, 140);
  EXPECT_TRUE(screenIs(want));
}

// Filling whole rows in one call leaves display memory, the bank, the bank
// flag and the cursor as filling them one row at a time does; a row written
// after either shows where the cursor was left.
TEST_F(ScreenDecoders, FillRowsLeavesWhatFillingRowByRowLeaves) {
  struct Case {
    const char* name;
    uint16_t width, height;
    uint32_t firstRow, rows;
  } cases[] = {
      {"the whole screen", 640, 480, 0, 480},
      {"a rectangle larger than the screen", 700, 500, 0, 480},
      {"centred rows across a bank end", 640, 100, 0, 100},
      {"from a row inside the rectangle", 640, 300, 50, 200},
      {"the row a bank ends in", 640, 480, 102, 1},
      {"up to the row a bank ends in", 640, 480, 0, 102},
      {"no row", 640, 480, 7, 0},
      {"narrower than the screen", 320, 200, 3, 150},
      {"narrower, with rows across a bank end", 600, 480, 100, 210},
  };
  struct After {
    Screen screen;
    uint16_t bank;
    uint8_t advanced;
    uint32_t row, writeOffset;
  };
  for (const Case& c : cases) {
    // Background, placement, bank and cursor are all set up anew, so the two ways of filling start
    // from the same state and can be compared.
    auto run = [&](bool wholeRows) {
      paintBackground();
      placeAnimation(c.width, c.height);
      Placement place = PlacementOf(player);
      SelectBank(player, 3);  // a bank no case starts in
      RowCursor rows(player, place);
      rows.start(c.firstRow);
      if (wholeRows) {
        rows.fillRows(0x5A, c.rows);
      } else {
        for (uint32_t y = 0; y < c.rows; ++y) {
          rows.fill(0x5A, place.width);
          rows.nextRow();
        }
      }
      // Bank, flag, row and write offset are captured before the marker row below, which would
      // change them.
      After after{{}, state.CurrentBank, state.decode.BankAdvanced, rows.row(), machine.vga.writeOffset()};
      // The marker shows whether the next write lands in the right row and bank. It is left out
      // when the fill reached the bottom, as no row is left to write.
      if (rows.row() < place.shownHeight) rows.fill(0x77, place.width);
      auto v = vram();
      after.screen.assign(v.begin(), v.end());
      return after;
    };
    After byRow = run(false), whole = run(true);
    EXPECT_TRUE(whole.screen == byRow.screen) << c.name;
    EXPECT_EQ(whole.bank, byRow.bank) << c.name;
    EXPECT_EQ(whole.advanced, byRow.advanced) << c.name;
    EXPECT_EQ(whole.row, byRow.row) << c.name;
    EXPECT_EQ(whole.writeOffset, byRow.writeOffset) << c.name;
  }
}

TEST_F(ScreenDecoders, DecodersReturnTheBytesTheyRead) {
  placeAnimation(4, 2);
  Body copy(8 + 5, 1);
  EXPECT_EQ(CopyRows(player, copy), 8u);
  // The first row takes 1 + 2 bytes. The second takes a count byte, two literals in 3 bytes and a
  // run in 2, which makes 9 in all and leaves the 99 unread.
  Body run = {1, 4, 9, 2, 0xFE, 1, 2, 2, 0xFF, 99};  // rows of 1 and 2 packets, then an extra byte
  EXPECT_EQ(DecodeByteRun(player, run), 9u);
  // Two words for first line and line count, a packet count of 1, then skip, count and value: 8
  // bytes, with 77 left over.
  Body line = {0, 0, 1, 0, 1, 1, 0xFE, 5, 77};
  EXPECT_EQ(DecodeLineDelta(player, line), 8u);
}

}  // namespace
