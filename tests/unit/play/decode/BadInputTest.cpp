// Bodies outside the format: nothing outside the shown part of the rectangle
// changes, and what the body does hold in sound form is shown.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "play/decode/AnimFormat.h"
#include "play/decode/ScreenDecoders.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/Bytes.h"

using namespace play;
using namespace decode_test;
using tools::Body;

namespace {

// One expected pixel, in screen coordinates and not relative to the rectangle.
struct Pixel {
  uint32_t x, y;  // screen
  uint8_t value;
};

// One malformed or extreme body with the rectangle it is decoded into. The offsets default to
// empty, which keeps the centring that placeAnimation works out.
struct Case {
  const char* what;
  uint16_t width, height;
  uint16_t type;  // a picture chunk type
  Body body;
  // May be empty, as for a line delta that starts at row 60000; then only the check for stray
  // writes applies.
  std::vector<Pixel> shown;                            // pixels the body sets soundly
  std::optional<uint16_t> centreX = {}, centreY = {};  // as a script might leave them
};

// Joins the parts in order, so a table row can mix words, plain packet bytes and repeated packets
// in one body.
Body concat(std::initializer_list<Body> parts) {
  Body out;
  for (const Body& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Body le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Body repeat(size_t n, Body item) {
  Body out;
  for (size_t i = 0; i < n; ++i) out.insert(out.end(), item.begin(), item.end());
  return out;
}

class BadInput : public DecodeFixture, public ::testing::WithParamInterface<Case> {};

// Hands the body straight to the decoder for its type, with no file, frame or chunk header around
// it, then compares all of display memory with the background. Stray writes are looked for first,
// the expected pixels after that.
TEST_P(BadInput, WritesOnlyInsideTheShownRectangle) {
  const Case& c = GetParam();
  paintBackground();
  placeAnimation(c.width, c.height);
  // Must come after placeAnimation, which sets both offsets itself.
  if (c.centreX) state.CentreOffsetX = *c.centreX;
  if (c.centreY) state.CentreOffsetY = *c.centreY;
  // The offsets are stored unsigned but can stand for negative numbers: a width of 700 gives (640
  // - 700) / 2 = -30, kept as 65506. Read without the sign, that rectangle would seem to lie far
  // off the screen.
  int16_t sx = int16_t(state.CentreOffsetX), sy = int16_t(state.CentreOffsetY);
  // A negative offset is clamped to zero, so a picture larger than the screen begins at the
  // screen's edge.
  uint32_t x0 = sx < 0 ? 0 : uint32_t(sx), y0 = sy < 0 ? 0 : uint32_t(sy);
  switch (c.type) {
    case CHUNK_COPY: CopyRows(player, c.body); break;
    case CHUNK_BYTE_RUN: DecodeByteRun(player, c.body); break;
    case CHUNK_LINE_DELTA: DecodeLineDelta(player, c.body); break;
    case CHUNK_WORD_DELTA: DecodeWordDelta(player, c.body); break;
    // A black chunk has no body to read; its size comes from the header copy alone.
    case CHUNK_BLACK: FillBlack(player); break;
  }
  auto v = vram();
  for (uint32_t at = 0; at < v.size(); ++at) {
    uint32_t x = at % 640, y = at / 640;
    // Display memory goes on past the 640 * 480 visible bytes, and nothing there may change. As x
    // stays below 640, a row that runs over the right edge shows up as a write at the start of the
    // next row: with the offset at 600 and a width of 320, only columns 600 to 639 count as
    // inside.
    bool inside = at < 640 * 480 && x >= x0 && x < x0 + c.width && y >= y0 && y < y0 + c.height;
    if (!inside) {
      // Stops at the first stray byte, since one bad run could otherwise report thousands.
      ASSERT_EQ(v[at], background(at)) << c.what << ": written at (" << x << ", " << y << ")";
    }
  }
  // In the line delta cut short in a literal, row 10 of the rectangle is screen row 140 + 10 =
  // 150, and a skip of 2 leads to column 162. The packet promises ten bytes but three remain, so
  // columns 162 to 164 get 1, 2 and 3. In the byte run with a short row, the ten columns it holds
  // turn 6 and the rest repeat the 5 of the row above.
  for (const Pixel& p : c.shown) EXPECT_EQ(pixel(p.x, p.y), p.value) << c.what << " at " << p.x << "," << p.y;
}

// A 320x200 rectangle lies at column 160, row 140.
// clang-format off
const Case CASES[] = {
    {"line delta below the rectangle", 320, 200, CHUNK_LINE_DELTA, concat({le16(60000), le16(5), {1, 0, 0xFF, 1}}), {}},
    {"line delta running past the bottom", 320, 200, CHUNK_LINE_DELTA,
     concat({le16(195), le16(1000), repeat(1000, {1, 0, 0xFE, 6})}),
     {{160, 339, 6}, {161, 335, 6}}},
    {"line delta past the right edge", 320, 200, CHUNK_LINE_DELTA,
     concat({le16(0), le16(1), {4, 5, 0xFE, 8, 255, 0xFF, 9, 255, 0xFF, 9, 0, 100}, Body(100, 3)}),
     {{165, 140, 8}, {166, 140, 8}, {422, 140, 9}}},
    {"line delta cut short in a literal", 320, 200, CHUNK_LINE_DELTA,
     concat({le16(10), le16(3), {1, 2, 10, 1, 2, 3}}),
     {{162, 150, 1}, {163, 150, 2}, {164, 150, 3}}},
    {"word delta skip below the rectangle", 320, 200, CHUNK_WORD_DELTA,
     concat({le16(2), le16(1), {0, 0xFF, 4, 4}, le16(uint16_t(-30000)), le16(1), {0, 0xFF, 5, 5}}),
     {{160, 140, 4}, {161, 140, 4}}},
    {"word delta line of no packets", 320, 200, CHUNK_WORD_DELTA,
     concat({le16(2), le16(0), le16(1), {2, 0xFE, 7, 8}}),
     {{162, 141, 7}, {163, 141, 8}, {164, 141, 7}, {165, 141, 8}}},
    {"word delta fill past the right edge", 320, 200, CHUNK_WORD_DELTA,
     concat({le16(1), le16(2), {255, 0x80, 1, 2, 255, 0x80, 3, 4}}),
     {{415, 140, 1}, {416, 140, 2}, {479, 140, 1}}},
    {"word delta of odd width, last word half shown", 319, 200, CHUNK_WORD_DELTA,
     concat({le16(1), le16(2), {200, 1, 7, 8, 116, 1, 5, 6}}),
     {{360, 140, 7}, {361, 140, 8}, {160 + 318, 140, 5}}},
    {"word delta of endless lines", 4, 4, CHUNK_WORD_DELTA,
     concat({le16(0xFFFF), repeat(2000, concat({le16(1), {0, 0xFF, 9, 9}}))}),
     {{318, 238, 9}, {319, 241, 9}}},
    {"byte run row too long", 100, 10, CHUNK_BYTE_RUN,
     concat({{3, 127, 1, 127, 2, 127, 3}, {1, 100, 4}}),
     {{270, 235, 1}, {369, 235, 1}, {270, 236, 4}, {369, 236, 4}}},
    {"byte run row too short and of no packets", 100, 10, CHUNK_BYTE_RUN,
     concat({{1, 100, 5}, {1, 10, 6}, {0}}),
     {{270, 235, 5}, {270, 236, 6}, {285, 236, 5}, {270, 237, 6}, {285, 237, 5}}},
    {"byte run cut short in a literal", 100, 10, CHUNK_BYTE_RUN, concat({{1, 100, 5}, {2, 0xF0, 1, 2}}),
     {{270, 236, 1}, {271, 236, 2}, {272, 236, 5}}},
    {"copy cut short", 320, 200, CHUNK_COPY, Body(330, 0x11), {{160, 140, 0x11}, {169, 141, 0x11}}},
    {"black fill larger than the screen", 700, 500, CHUNK_BLACK, {}, {{0, 0, 0}, {639, 479, 0}}},
    {"copy larger than the screen", 700, 500, CHUNK_COPY, concat({Body(700, 1), Body(700, 2)}),
     {{0, 0, 1}, {639, 0, 1}, {0, 1, 2}}},
    {"centring pushed to the right edge", 320, 200, CHUNK_BLACK, {}, {{600, 140, 0}, {639, 339, 0}}, 600},
    {"centring off the screen", 320, 200, CHUNK_BLACK, {}, {}, 640, 100},
    {"centring below the screen", 320, 200, CHUNK_COPY, Body(64000, 3), {{0, 479, 3}, {319, 479, 3}}, 0, 479},
    {"empty rectangle", 0, 0, CHUNK_BLACK, {}, {}},
};
// clang-format on

std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
  // Builds the test's name from its description, as GoogleTest accepts no blanks or commas there.
  // Each such character is dropped and the next letter is raised: "copy cut short" becomes
  // CopyCutShort.
  std::string name;
  bool upper = true;
  for (const char* c = info.param.what; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      upper = true;
      continue;
    }
    name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
    upper = false;
  }
  return name;
}

// Names within a suite must differ, so two descriptions may not differ in punctuation or blanks
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(CASES), nameOf);

}  // namespace
