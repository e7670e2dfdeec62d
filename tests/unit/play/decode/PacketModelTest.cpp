// Byte-run, line-delta and word-delta bodies of every packet shape, whole
// and cut short anywhere, against a plain packet-by-packet model of the
// screen: short packets next to each other and to the row's shown end, long
// ones, literals after literals and runs after runs, rows too short or too
// long, packets past the rectangle's right edge, rows across the bank ends.
#include <gtest/gtest.h>

#include <algorithm>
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
  int centreX = -1;  // the centring playback picks when negative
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

// Random byte-run rows: literals and runs in any order, of any length, the
// rows' pixels adding up to less than, exactly or more than the width.
Body ByteRunBody(std::mt19937& rng, const Shape& s) {
  auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
  Body body;
  for (unsigned y = 0; y < s.height + 2u; ++y) {
    Body packets;
    unsigned count = 0;
    uint32_t target = pick(5) == 0 ? pick(s.width + 1) : s.width + (pick(3) == 0 ? pick(40) : 0);
    for (uint32_t x = 0; x < target && count < 255; ++count) {
      uint32_t n = pick(12) == 0 ? 1 + pick(128) : 1 + pick(36);
      if (pick(2)) {
        n = std::min(n, 128u);
        packets.push_back(uint8_t(-int32_t(n)));
        for (uint32_t k = 0; k < n; ++k) packets.push_back(uint8_t(rng()));
      } else {
        n = std::min(n - (pick(30) == 0), 127u);  // now and then a run of none
        packets.insert(packets.end(), {uint8_t(n), uint8_t(rng())});
      }
      x += n;
    }
    body.push_back(uint8_t(count));
    body.insert(body.end(), packets.begin(), packets.end());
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
  std::vector<uint8_t> lineBuffer;  // byte run: the row before the first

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
  // Rows of `rowWidth` pixels; a row that comes out short keeps the rest of
  // the row before, and so does a row the body ends in.
  void byteRun(uint32_t rowWidth) {
    std::vector<uint8_t> row = lineBuffer;
    for (uint32_t y = 0; y < shownHeight && has(1); ++y) {
      uint32_t packets = u8(), x = 0;
      bool whole = true;
      for (uint32_t i = 0; i < packets && whole; ++i) {
        if (!has(1)) {
          whole = false;
          break;
        }
        int n = int8_t(u8());
        if (n < 0) {
          for (int k = 0; k < -n && (whole = has(1)); ++k, ++x) {
            uint8_t v = u8();
            if (x < rowWidth) row[x] = v;
          }
        } else if ((whole = has(1))) {
          uint8_t v = u8();
          for (int k = 0; k < n; ++k, ++x)
            if (x < rowWidth) row[x] = v;
        }
      }
      for (uint32_t k = 0; k < std::min(rowWidth, shownWidth); ++k) screen[(oy + y) * 640 + ox + k] = row[k];
      if (!whole) break;
    }
    lineBuffer = row;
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

class PacketModel : public DecodeFixture, public ::testing::WithParamInterface<Shape> {};

TEST_P(PacketModel, EveryPacketShapeWholeAndCutShortMatchesThePacketByPacketModel) {
  const Shape s = GetParam();
  std::mt19937 rng(s.width * 1000u + s.height + uint32_t(s.centreX));
  for (uint16_t type : {CHUNK_BYTE_RUN, CHUNK_LINE_DELTA, CHUNK_WORD_DELTA}) {
    Body body = type == CHUNK_BYTE_RUN     ? ByteRunBody(rng, s)
                : type == CHUNK_LINE_DELTA ? LineDeltaBody(rng, s)
                                           : WordDeltaBody(rng, s);
    std::vector<size_t> cuts = {body.size(), 0, 3, 5};
    for (int i = 0; i < 6; ++i) cuts.push_back(rng() % body.size());
    for (size_t cut : cuts) {
      // A buffer of its own, so that a read past the cut is one past the
      // allocation, which the sanitizer builds report.
      const Body piece(body.begin(), body.begin() + ptrdiff_t(cut));
      std::span<const uint8_t> part(piece);
      paintBackground();
      placeAnimation(s.width, s.height);
      if (s.centreX >= 0) state.CentreOffsetX = uint16_t(s.centreX);
      uint32_t ox = int16_t(state.CentreOffsetX) < 0 ? 0 : state.CentreOffsetX;
      uint32_t oy = int16_t(state.CentreOffsetY) < 0 ? 0 : state.CentreOffsetY;
      uint32_t rowWidth = std::min<uint32_t>(s.width, LINE_BUFFER_BYTES);
      Model m{backgroundScreen(), ox, oy, std::min<uint32_t>(s.width, 640 - ox), std::min<uint32_t>(s.height, 480 - oy),
              part, 0, {}};
      for (uint32_t k = 0; k < rowWidth; ++k) LineBuffer(player)[k] = uint8_t(k * 13 + cut);
      m.lineBuffer.assign(LineBuffer(player), LineBuffer(player) + rowWidth);
      if (type == CHUNK_BYTE_RUN) {
        m.byteRun(rowWidth);
        DecodeByteRun(player, part);
      } else if (type == CHUNK_LINE_DELTA) {
        m.lineDelta();
        DecodeLineDelta(player, part);
      } else {
        m.wordDelta();
        DecodeWordDelta(player, part);
      }
      const char* kind = type == CHUNK_BYTE_RUN ? "byte run" : type == CHUNK_LINE_DELTA ? "line delta" : "word delta";
      ASSERT_TRUE(screenIs(m.screen)) << kind << " " << s.width << "x" << s.height << " cut at " << cut << " of "
                                      << body.size();
      if (type == CHUNK_BYTE_RUN) {
        ASSERT_TRUE(std::equal(m.lineBuffer.begin(), m.lineBuffer.end(), LineBuffer(player)))
            << "the line buffer after a byte run " << s.width << "x" << s.height << " cut at " << cut;
      }
    }
  }
}

// Rows whose packets take the most input each (literals of 128) and rows of
// literal and run steps, cut at every byte of the last rows: the rows
// decoded with one input test for the whole row and those tested step by
// step meet at every cut, and none reads past it (the sanitizer builds
// report a read past the buffer).
class ByteRunInputBound : public DecodeFixture {};

TEST_F(ByteRunInputBound, RowsOfTheLongestPacketsCutAtEveryByteMatchTheModel) {
  struct Case {
    uint16_t width;
    std::vector<int> row;  // packets: a literal of -n pixels, or a run of n
  } cases[] = {{640, {-128, -128, -128, -128, -128}},
               {640, {-128, 100, -128, 0, -128, 127, -29}},
               {320, {-31, 31, -1, 3, -31, 31, -128, 3, -64, 64, -30, 30, -1}},
               {100, {-128, -128, -128, 2}}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    Body body;
    for (int y = 0; y < 4; ++y) {
      body.push_back(uint8_t(c.row.size()));
      for (int n : c.row) {
        body.push_back(uint8_t(n));
        for (int k = 0; k < (n < 0 ? -n : 1); ++k) body.push_back(uint8_t(rng()));
      }
    }
    paintBackground();
    const Screen background = backgroundScreen();
    for (size_t cut = body.size() / 2; cut <= body.size(); ++cut) {
      const Body piece(body.begin(), body.begin() + ptrdiff_t(cut));
      std::copy(background.begin(), background.end(), machine.vga.vram().begin());
      placeAnimation(c.width, 4);
      Model m{background, state.CentreOffsetX, state.CentreOffsetY, c.width, 4, piece, 0, {}};
      m.lineBuffer.assign(LineBuffer(player), LineBuffer(player) + c.width);
      m.byteRun(c.width);
      ASSERT_EQ(DecodeByteRun(player, piece), m.at) << c.width << " cut at " << cut;
      if (!std::equal(m.screen.begin(), m.screen.end(), machine.vga.vram().begin())) {
        ASSERT_TRUE(screenIs(m.screen)) << c.width << " cut at " << cut << " of " << body.size();
      }
    }
  }
}

// Delta lines whose first short packet comes late or never (long literals
// of fine detail, then a short fill or literal), cut at every byte of the
// last lines: the row as it was must be taken before the first short
// packet's moves and hold for every short packet after it.
class DeltaLineRowCopy : public DecodeFixture {};

TEST_F(DeltaLineRowCopy, LinesOfLongPacketsWithShortOnesLateMatchTheModel) {
  struct Packet {
    uint8_t skip;
    int count;  // >= 0: a literal of that many units; < 0: a fill
  };
  const std::vector<std::vector<Packet>> rows = {
      {{0, 100}, {0, 60}, {0, 120}},               // long packets only
      {{0, 100}, {3, -3}, {0, 90}, {1, 2}},        // long, then short after it
      {{0, 127}, {0, 0}, {4, 5}, {2, -128}},       // a literal of none among them
      {{0, 100}, {3, 1}, {20, 5}},                 // a literal of one after a long one
      {{5, 2}, {0, 110}, {0, -4}, {0, 1}},         // short first, long, short again
      {{0, 20}, {200, 3}, {0, 7}},                 // a short packet near the shown end
  };
  std::mt19937 rng(11);
  for (uint32_t unit : {1u, 2u}) {
    for (const auto& row : rows) {
      Body body;
      const uint16_t lines = 4;
      if (unit == 1)
        body = {0, 0, uint8_t(lines), 0};
      else
        body = {uint8_t(lines), 0};
      for (int y = 0; y < lines; ++y) {
        body.push_back(uint8_t(row.size()));
        if (unit == 2) body.push_back(0);
        for (const Packet& k : row) {
          body.insert(body.end(), {k.skip, uint8_t(int8_t(k.count))});
          uint32_t bytes = k.count >= 0 ? uint32_t(k.count) * unit : unit;
          for (uint32_t b = 0; b < bytes; ++b) body.push_back(uint8_t(rng()));
        }
      }
      paintBackground();
      const Screen background = backgroundScreen();
      for (size_t cut = body.size() / 2; cut <= body.size(); ++cut) {
        const Body piece(body.begin(), body.begin() + ptrdiff_t(cut));
        std::copy(background.begin(), background.end(), machine.vga.vram().begin());
        placeAnimation(640, lines);
        Model m{background, 0, state.CentreOffsetY, 640, lines, piece, 0, {}};
        if (unit == 1) {
          m.lineDelta();
          DecodeLineDelta(player, piece);
        } else {
          m.wordDelta();
          DecodeWordDelta(player, piece);
        }
        if (!std::equal(m.screen.begin(), m.screen.end(), machine.vga.vram().begin())) {
          ASSERT_TRUE(screenIs(m.screen)) << "unit " << unit << ", row " << (&row - rows.data()) << ", cut at "
                                          << cut << " of " << body.size();
        }
      }
    }
  }
}

// Full rows across every bank end; odd widths, so word fills end half shown;
// narrow rectangles whose rows are mostly past their right edge; rectangles
// cut at the screen's edges.
INSTANTIATE_TEST_SUITE_P(Shapes, PacketModel,
                         ::testing::Values(Shape{640, 480}, Shape{639, 300}, Shape{600, 400}, Shape{33, 40},
                                           Shape{17, 9}, Shape{320, 200}, Shape{700, 500}, Shape{100, 50, 600}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           std::string name = std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                           return info.param.centreX < 0 ? name : name + "At" + std::to_string(info.param.centreX);
                         });

}  // namespace
