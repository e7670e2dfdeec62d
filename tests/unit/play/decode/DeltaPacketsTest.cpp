// Line-delta and word-delta bodies of every packet shape, whole and cut short
// anywhere, against a plain packet-by-packet model of the screen: short
// packets next to each other and to the row's shown end, long ones, packets
// past the rectangle's right edge, rows across the bank ends.
#include <gtest/gtest.h>

#include <random>

#include "play/decode/ScreenDecoders.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/Bytes.h"

using namespace play;
using namespace decode_test;
using tools::Body;

namespace {

struct Shape {
  uint16_t width, height;
};

// Random packets for one line of `width` columns in units of `unit` bytes:
// mostly short, sometimes long, sometimes running past the width.
Body LinePackets(std::mt19937& rng, uint32_t width, uint32_t unit, uint8_t& packets) {
  auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
  Body out;
  packets = uint8_t(pick(4) == 0 ? 0 : 1 + pick(70));
  uint32_t x = 0;
  for (unsigned i = 0; i < packets; ++i) {
    uint32_t skip = pick(8) == 0 ? pick(256) : pick(6);
    if (x + skip > width + 40 && pick(2)) skip = 0;
    x += skip;
    uint32_t units = pick(10) == 0 ? pick(129) : pick(10);
    bool fill = pick(2) != 0 && units != 0;
    out.push_back(uint8_t(skip));
    if (fill) {
      if (units > 128) units = 128;
      out.push_back(uint8_t(-int32_t(units)));
      for (uint32_t k = 0; k < unit; ++k) out.push_back(uint8_t(rng()));
    } else {
      if (units > 127) units = 127;
      out.push_back(uint8_t(units));
      for (uint32_t k = 0; k < units * unit; ++k) out.push_back(uint8_t(rng()));
    }
    x += units * unit;
  }
  return out;
}

Body LineDeltaBody(std::mt19937& rng, const Shape& s) {
  uint16_t first = uint16_t(rng() % 8), lines = uint16_t(s.height - first + 2);
  Body body = {uint8_t(first), uint8_t(first >> 8), uint8_t(lines), uint8_t(lines >> 8)};
  for (unsigned i = 0; i < lines; ++i) {
    uint8_t packets = 0;
    Body line = LinePackets(rng, s.width, 1, packets);
    body.push_back(packets);
    body.insert(body.end(), line.begin(), line.end());
  }
  return body;
}

Body WordDeltaBody(std::mt19937& rng, const Shape& s) {
  uint16_t lines = uint16_t(s.height / 2 + 1);
  Body body = {uint8_t(lines), uint8_t(lines >> 8)};
  for (unsigned i = 0; i < lines; ++i) {
    if (rng() % 6 == 0) {  // a skip word of one or two lines
      uint16_t skip = uint16_t(-int32_t(1 + rng() % 2));
      body.insert(body.end(), {uint8_t(skip), uint8_t(skip >> 8)});
    }
    uint8_t packets = 0;
    Body line = LinePackets(rng, s.width, 2, packets);
    body.insert(body.end(), {packets, 0});
    body.insert(body.end(), line.begin(), line.end());
  }
  return body;
}

// The screen as the packets of `body` leave it, one byte at a time, with
// the decoders' rules for the shown rectangle and for a body cut short.
struct Model {
  Screen screen;
  uint32_t ox, oy, shownWidth, shownHeight;
  std::span<const uint8_t> body;
  size_t at = 0;

  bool has(size_t n) const { return body.size() - at >= n; }
  uint8_t u8() { return body[at++]; }
  uint16_t u16() {
    uint16_t v = uint16_t(body[at] | body[at + 1] << 8);
    at += 2;
    return v;
  }
  void put(uint32_t row, uint32_t x, uint8_t v) {
    if (x < shownWidth) screen[(oy + row) * 640 + ox + x] = v;
  }
  // False when the body ends inside the line.
  bool line(uint32_t row, uint32_t packets, uint32_t unit) {
    uint32_t x = 0;
    for (uint32_t i = 0; i < packets; ++i) {
      if (!has(2)) return false;
      x += u8();
      int n = int8_t(u8());
      if (n >= 0) {
        for (uint32_t k = 0; k < uint32_t(n) * unit; ++k, ++x) {
          if (!has(1)) return false;
          put(row, x, u8());
        }
      } else {
        if (!has(unit)) return false;
        uint8_t v[2] = {body[at], body[at + unit - 1]};
        at += unit;
        for (uint32_t k = 0; k < uint32_t(-n) * unit; ++k, ++x) put(row, x, v[k % unit]);
      }
    }
    return true;
  }
  void lineDelta() {
    if (!has(4)) return;
    uint32_t row = u16(), lines = u16();
    if (row >= shownHeight) return;
    for (uint32_t i = 0; i < lines && has(1); ++i) {
      bool whole = line(row, u8(), 1);
      if (!whole || ++row >= shownHeight) return;
    }
  }
  void wordDelta() {
    if (!has(2)) return;
    uint32_t lines = u16(), row = 0;
    while (lines > 0 && has(2)) {
      uint16_t word = u16();
      if (word & 0x8000) {
        uint32_t skip = uint32_t(-int32_t(int16_t(word)));
        if (row + skip >= shownHeight) return;
        row += skip;
        continue;
      }
      bool whole = line(row, word, 2);
      --lines;
      if (!whole || ++row >= shownHeight) return;
    }
  }
};

class DeltaPackets : public DecodeFixture, public ::testing::WithParamInterface<Shape> {};

TEST_P(DeltaPackets, EveryPacketShapeWholeAndCutShortMatchesThePacketByPacketModel) {
  const Shape s = GetParam();
  std::mt19937 rng(s.width * 1000u + s.height);
  for (uint16_t type : {CHUNK_LINE_DELTA, CHUNK_WORD_DELTA}) {
    Body body = type == CHUNK_LINE_DELTA ? LineDeltaBody(rng, s) : WordDeltaBody(rng, s);
    std::vector<size_t> cuts = {body.size(), 0, 3, 5};
    for (int i = 0; i < 6; ++i) cuts.push_back(rng() % body.size());
    for (size_t cut : cuts) {
      std::span<const uint8_t> part(body.data(), cut);
      paintBackground();
      placeAnimation(s.width, s.height);
      Model m{backgroundScreen(), state.CentreOffsetX, state.CentreOffsetY, s.width, s.height, part};
      if (type == CHUNK_LINE_DELTA) {
        m.lineDelta();
        DecodeLineDelta(player, part);
      } else {
        m.wordDelta();
        DecodeWordDelta(player, part);
      }
      ASSERT_TRUE(screenIs(m.screen)) << (type == CHUNK_LINE_DELTA ? "line" : "word") << " delta " << s.width << "x"
                                      << s.height << " cut at " << cut << " of " << body.size();
    }
  }
}

// Full rows across every bank end; odd widths, so word fills end half shown;
// narrow rectangles whose rows are mostly past their right edge.
INSTANTIATE_TEST_SUITE_P(Shapes, DeltaPackets,
                         ::testing::Values(Shape{640, 480}, Shape{639, 300}, Shape{600, 400}, Shape{33, 40},
                                           Shape{17, 9}, Shape{320, 200}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
