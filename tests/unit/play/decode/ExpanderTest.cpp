#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "play/decode/AnimFormat.h"
#include "play/decode/Expander.h"
#include "play/decode/Window.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/LzssCompressor.h"
#include "tools/lib/LzssStream.h"
#include "tools/lib/SamplePictures.h"

using namespace play;
using namespace decode_test;

namespace {

class Expander : public DecodeFixture {
 protected:
  // The stream at window offset `at` of a file that ends with it.
  Expansion expand(const std::vector<uint8_t>& stream, uint16_t at = 100) {
    std::span<uint8_t> window = player.fileWindow();
    std::memset(window.data(), 0x55, at);
    std::copy(stream.begin(), stream.end(), window.begin() + at);
    state.FileBlockCount = 1;
    state.WindowBlock = 1;
    state.decode.WindowEnd = uint16_t(at + stream.size());
    std::memset(player.expandBuffer().data(), 0xEE, EXPAND_LIMIT);
    return ExpandChunk(player, at);
  }
  std::vector<uint8_t> body(const Expansion& e) {
    auto b = player.expandBuffer().first(e.size);
    return {b.begin(), b.end()};
  }
};

std::vector<uint8_t> streamOf(const std::function<void(tools::LzssStreamWriter&)>& items) {
  std::vector<uint8_t> out;
  tools::LzssStreamWriter w(out);
  items(w);
  return out;
}

TEST_F(Expander, EndItemFirstGivesAnEmptyBodyAndMovesByThree) {
  Expansion e = expand({0, 0, 0});
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(e.size, 0u);
  EXPECT_EQ(e.next, 103);
}

TEST_F(Expander, ZeroLowByteWithDistanceBitsIsAReferenceNotTheEnd) {
  auto stream = streamOf([](auto& w) {
    for (int i = 0; i < 256; ++i) w.literal(uint8_t(i));
    w.pair(0x00, 0x10);  // distance 256, length 3
    w.end();
  });
  Expansion e = expand(stream);
  ASSERT_TRUE(e.complete);
  std::vector<uint8_t> want(259);
  for (int i = 0; i < 256; ++i) want[i] = uint8_t(i);
  want[256] = 0, want[257] = 1, want[258] = 2;
  EXPECT_EQ(body(e), want);
  EXPECT_EQ(e.next, 100 + stream.size());
}

TEST_F(Expander, OverlappingReferencesRepeatTheBytesJustWritten) {
  struct Case {
    std::vector<uint8_t> literals;
    size_t distance, length;
  } cases[] = {
      {{0x2A}, 1, 18}, {{1, 2, 3}, 3, 18}, {{1, 2, 3, 4, 5, 6, 7}, 7, 18}, {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 9, 17}};
  for (const Case& c : cases) {
    auto stream = streamOf([&](auto& w) {
      for (uint8_t b : c.literals) w.literal(b);
      w.reference(c.distance, c.length);
      w.end();
    });
    std::vector<uint8_t> want = c.literals;
    for (size_t i = 0; i < c.length; ++i) want.push_back(want[want.size() - c.distance]);
    Expansion e = expand(stream);
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(body(e), want) << "distance " << c.distance;
  }
}

// Long enough for the whole-move path: every distance up to 40 with every
// length, each after a few literals, and the output checked byte by byte.
TEST_F(Expander, EveryShortDistanceAndLengthInALongStream) {
  std::vector<uint8_t> want;
  auto stream = streamOf([&](auto& w) {
    for (unsigned i = 0; i < 48; ++i) {
      w.literal(uint8_t(i * 37 + 1));
      want.push_back(uint8_t(i * 37 + 1));
    }
    for (size_t distance = 1; distance <= 40; ++distance)
      for (size_t length = 3; length <= 18; ++length) {
        w.reference(distance, length);
        for (size_t i = 0; i < length; ++i) want.push_back(want[want.size() - distance]);
        for (unsigned k = 0; k < distance % 3; ++k) {
          w.literal(uint8_t(distance * 11 + length + k));
          want.push_back(uint8_t(distance * 11 + length + k));
        }
      }
    for (unsigned i = 0; i < 64; ++i) {  // room after the last reference
      w.literal(uint8_t(i));
      want.push_back(uint8_t(i));
    }
    w.end();
  });
  Expansion e = expand(stream);
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(e.next, 100 + stream.size());
  EXPECT_EQ(body(e), want);
}

// Byte by byte what the player makes of any stream: a byte before the body
// reads as 0, output past EXPAND_LIMIT is dropped, the end item or the end of
// the stream stops it.
std::vector<uint8_t> expandedByteByByte(const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out;
  size_t in = 0;
  while (in < stream.size()) {
    uint8_t flags = stream[in++];
    for (unsigned bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (in >= stream.size()) return out;
        if (out.size() < EXPAND_LIMIT) out.push_back(stream[in]);
        ++in;
        continue;
      }
      if (in + 2 > stream.size()) return out;
      size_t b0 = stream[in], b1 = stream[in + 1];
      in += 2;
      if (b0 == 0 && b1 == 0) return out;
      size_t distance = b0 + 256 * (b1 >> 4);
      for (size_t k = 0; k < (b1 & 15) + 3 && out.size() < EXPAND_LIMIT; ++k)
        out.push_back(distance != 0 && distance <= out.size() ? out[out.size() - distance] : 0);
    }
  }
  return out;
}

// Groups of eight references, which take a path of their own while every
// reference reaches at least 32 bytes back into the body, and each way out of
// that path: a reference before the body, at its first byte, a short distance,
// the end item inside the group, the output at EXPAND_LIMIT.
TEST_F(Expander, GroupsOfReferencesOnlyMatchTheByteByByteRule) {
  struct Ref {
    uint8_t b0, b1;
  };
  auto ref = [](size_t distance, size_t length) {
    tools::LzssPair p = tools::lzssReference(distance, length);
    return Ref{p.b0, p.b1};
  };
  struct Case {
    const char* what;
    size_t literals;  // before the references
    std::vector<Ref> refs;
    size_t repeat = 1;  // of the references
  } cases[] = {
      {"before the body from the first byte",
       0,
       {ref(40, 18), ref(32, 3), ref(4095, 18), ref(33, 9), ref(40, 18), ref(32, 18), ref(35, 4), ref(36, 5)}},
      {"reaching the first byte, then one before it",
       40,
       {ref(40, 18), ref(59, 3), ref(32, 18), ref(50, 7), ref(32, 16), ref(33, 17), ref(34, 18), ref(35, 3)}},
      {"short distances inside the group",
       48,
       {ref(32, 18), ref(31, 18), ref(16, 17), ref(9, 18), ref(8, 18), ref(7, 18), ref(2, 18), ref(1, 18)}},
      {"end item as the fifth item",
       64,
       {ref(32, 18), ref(33, 18), ref(64, 18), ref(40, 3), Ref{0, 0}, ref(32, 18), ref(32, 18), ref(32, 18)}},
      {"distance 0 inside the group",
       64,
       {ref(32, 18), Ref{0x00, 0x0F}, ref(40, 18), ref(32, 3), ref(32, 18), ref(32, 18), ref(32, 18), ref(32, 18)}},
      // 40 + 11,375 x 18 + 10 = EXPAND_LIMIT exactly.
      {"output exactly at the limit", 40, {ref(32, 18)}, 11'375},
      {"output past the limit", 40, {ref(32, 18)}, 11'380},
  };
  uint32_t start = machine::linearOf(player.expandSeg, 0);
  std::span<const uint8_t> after = machine.memory.span(start + EXPAND_LIMIT, 64);
  std::vector<uint8_t> before(after.begin(), after.end());
  // What lies before the body must not show through a reference that reaches there.
  std::span<uint8_t> below = machine.memory.span(start - 4096, 4096);
  std::fill(below.begin(), below.end(), 0xA5);
  for (const Case& c : cases) {
    auto stream = streamOf([&](auto& w) {
      for (size_t i = 0; i < c.literals; ++i) w.literal(uint8_t(i * 7 + 3));
      // The references start a group of their own.
      for (size_t i = c.literals; i % 8 != 0; ++i) w.literal(uint8_t(i));
      for (size_t r = 0; r < c.repeat; ++r)
        for (const Ref& x : c.refs) w.pair(x.b0, x.b1);
      if (c.repeat == 11'375) w.reference(32, 10);
      for (int i = 0; i < 64; ++i) w.literal(uint8_t(i));  // room after the group
      w.end();
    });
    Expansion e = expand(stream);
    std::vector<uint8_t> want = expandedByteByByte(stream);
    EXPECT_EQ(body(e), want) << c.what;
    EXPECT_TRUE(e.complete) << c.what;
    if (c.repeat > 1) {
      EXPECT_EQ(e.size, EXPAND_LIMIT) << c.what;
    }
  }

  // Cut short inside groups of references: after a flag byte, between the
  // two bytes of a reference, after a whole one.
  auto refsOnly = streamOf([](auto& w) {
    for (int i = 0; i < 64; ++i) w.literal(uint8_t(i * 5));
    for (int i = 0; i < 24; ++i) w.reference(size_t(32 + i), 18);
    w.end();
  });
  size_t groups = 8 * 9 + 17;  // where the second group of references starts
  for (size_t keep : {groups + 1, groups + 4, groups + 7, refsOnly.size() - 1}) {
    std::vector<uint8_t> part(refsOnly.begin(), refsOnly.begin() + keep);
    Expansion e = expand(part);
    EXPECT_FALSE(e.complete) << keep;
    EXPECT_EQ(e.next, 100 + keep);
    EXPECT_EQ(body(e), expandedByteByByte(part)) << keep;
  }
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

TEST_F(Expander, CompressedPicturesComeBackUnchanged) {
  std::vector<std::vector<uint8_t>> inputs;
  inputs.push_back(tools::noisePicture(100, 200, 1).pixels);
  inputs.push_back(tools::cartoonFrames(640, 320, 1, 5)[0].picture.pixels);
  inputs.push_back(tools::ditheredFrames(320, 200, 1, 5)[0].picture.pixels);
  inputs.push_back(std::vector<uint8_t>(EXPAND_LIMIT, 0x33));
  for (const auto& input : inputs) {
    std::vector<uint8_t> stream = tools::lzssCompress(input);
    ASSERT_LT(stream.size(), 30'000u);
    Expansion e = expand(stream);
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(e.next, 100 + stream.size());
    EXPECT_EQ(body(e), input);
  }
}

// A fuzz machine puts back only the pages machine memory records as handed
// out: every byte the expansion changes lies in one, and a short body does
// not take the whole buffer.
TEST_F(Expander, TheBufferIsHandedOutAsFarAsTheOutputReaches) {
  struct Case {
    const char* what;
    int references;  // of length 18 after one literal
    bool wholeBuffer;
  } cases[] = {{"short", 2, false}, {"past a step", 2'000, false}, {"past the limit", 11'400, true}};
  const uint32_t buffer = machine::linearOf(player.expandSeg, 0);
  constexpr uint32_t PAGE = machine::WrittenPages::PAGE_BYTES;
  for (const Case& c : cases) {
    auto stream = streamOf([&](auto& w) {
      w.literal(7);
      for (int i = 0; i < c.references; ++i) w.reference(1, 18);
      w.end();
    });
    std::span<uint8_t> window = player.fileWindow();
    std::copy(stream.begin(), stream.end(), window.begin() + 100);
    state.FileBlockCount = 1;
    state.WindowBlock = 1;
    state.decode.WindowEnd = uint16_t(100 + stream.size());
    std::memset(player.expandBuffer().data(), 0xEE, EXPAND_LIMIT);
    machine.memory.clearWritten();
    Expansion e = ExpandChunk(player, 100);
    EXPECT_EQ(e.size, std::min<size_t>(1 + 18 * size_t(c.references), EXPAND_LIMIT)) << c.what;
    const machine::WrittenPages& marked = machine.memory.written();
    const uint8_t* out = std::as_const(machine.memory).data() + buffer;
    for (uint32_t i = 0; i < EXPAND_LIMIT; ++i) {
      if (out[i] != 0xEE) {
        ASSERT_TRUE(marked.marked((buffer + i) / PAGE)) << c.what << " byte " << i;
      }
    }
    bool all = true;
    for (uint32_t at = buffer; at < buffer + EXPAND_LIMIT; at += PAGE) all = all && marked.marked(at / PAGE);
    EXPECT_EQ(all, c.wholeBuffer) << c.what;
  }
}

TEST_F(Expander, StreamsOutsideTheFormatStayInsideTheExpandBuffer) {
  // The 64 bytes after the buffer (the next memory block) must not change.
  std::span<const uint8_t> after = machine.memory.span(machine::linearOf(player.expandSeg, 0) + EXPAND_LIMIT, 64);
  std::vector<uint8_t> before(after.begin(), after.end());

  auto tooLong = streamOf([](auto& w) {
    w.literal(7);
    for (int i = 0; i < 11'400; ++i) w.reference(1, 18);  // 205,201 bytes
    w.literal(8);
    w.end();
  });
  Expansion e = expand(tooLong);
  EXPECT_TRUE(e.complete);  // read to its end item, output stopped at the limit
  EXPECT_EQ(e.size, EXPAND_LIMIT);
  EXPECT_EQ(e.next, 100 + tooLong.size());
  EXPECT_EQ(player.expandBuffer()[EXPAND_LIMIT - 1], 7);

  auto beforeStart = streamOf([](auto& w) {
    w.literal(5);
    w.pair(0x03, 0x01);  // distance 3, length 4: two bytes before the body
    w.pair(0x00, 0x02);  // distance 0, length 5
    w.end();
  });
  e = expand(beforeStart);
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(body(e), (std::vector<uint8_t>{5, 0, 0, 5, 0, 0, 0, 0, 0, 0}));

  auto cutShort = streamOf([](auto& w) {
    for (int i = 0; i < 40; ++i) w.literal(uint8_t(i));
  });
  for (size_t keep : {cutShort.size(), cutShort.size() - 1, size_t(1), size_t(0)}) {
    std::vector<uint8_t> part(cutShort.begin(), cutShort.begin() + keep);
    e = expand(part);
    EXPECT_FALSE(e.complete);
    EXPECT_EQ(e.next, 100 + keep);
    EXPECT_LE(e.size, 40u);
  }
  std::vector<uint8_t> halfPair = {0x00, 0x05};  // a reference missing its second byte
  e = expand(halfPair);
  EXPECT_FALSE(e.complete);
  EXPECT_EQ(e.next, 102);

  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

}  // namespace
