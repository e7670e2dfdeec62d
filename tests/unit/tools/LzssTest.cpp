/*
 * Pins down the compressed stream format byte by byte, then checks that the compressor's streams
 * expand back to their input. Hand-made streams and LzssStreamWriter fix the layout: a flag byte,
 * lowest bit first, marks up to eight items as one-byte literals (1) or two-byte pairs (0), and a
 * pair of zero bytes ends the stream. The compressor tests build on that, judging streams by their
 * size, their reference count or what lzssExpand makes of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lib/LzssCompressor.h"
#include "tools/lib/LzssExpander.h"
#include "tools/lib/LzssStream.h"
#include "tools/lib/SamplePictures.h"

using namespace tools;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes repeated(uint8_t value, size_t n) { return Bytes(n, value); }

TEST(LzssStream, DecodesTheFormsOfItems) {
  struct Case {
    const char* name;
    Bytes stream;
    Bytes output;
    size_t consumed;
  };
  Bytes first256;
  for (int i = 0; i < 256; ++i) first256.push_back(uint8_t(i));
  // 256 literals, then b0 = 0, b1 = 0x10: distance 256, length 3, not the end.
  Bytes far;
  {
    LzssStreamWriter w(far);
    for (uint8_t b : first256) w.literal(b);
    w.pair(0x00, 0x10);
    w.end();
  }
  Bytes farOut = first256;
  farOut.insert(farOut.end(), {0, 1, 2});

  // A pair holds the distance in b0 and the high four bits of b1, and the length less 3 in the low
  // four: 0x02, 0x02 is distance 2, length 5. That copy reads bytes it has just written, so it
  // must go forward byte by byte to turn 'a', 'b' into seven bytes.
  const Case cases[] = {
      {"end item first", {0x00, 0x00, 0x00}, {}, 3},
      {"end item first, later flag bits ignored", {0xFE, 0x00, 0x00, 0x41, 0x42}, {}, 3},
      {"distance 1 length 18 after 0x2A", {0x01, 0x2A, 0x01, 0x0F, 0x00, 0x00}, repeated(0x2A, 19), 6},
      {"b0 = 0, b1 = 0x10", far, farOut, far.size()},
      {"overlapping copy repeats a pair",
       {0x03, 'a', 'b', 0x02, 0x02, 0x00, 0x00},
       {'a', 'b', 'a', 'b', 'a', 'b', 'a'},
       7},
  };
  for (const Case& c : cases) {
    LzssExpansion e = lzssExpand(c.stream);
    ASSERT_TRUE(e.ok()) << c.name << ": " << e.error;
    EXPECT_EQ(e.output, c.output) << c.name;
    EXPECT_EQ(e.consumed, c.consumed) << c.name;
  }
}

// The eight literals use up the first flag byte (0xFF), so the end pair needs a second one, 0x00,
// before its two zero bytes: 1 + 8 + 1 + 2 = 12 bytes.
TEST(LzssStream, GroupsHoldEightItemsAndTheEndOpensANewGroupWhenFull) {
  Bytes s;
  LzssStreamWriter w(s);
  for (int i = 0; i < 8; ++i) w.literal(uint8_t('a' + i));
  w.end();
  Bytes expected{0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0x00, 0x00};
  EXPECT_EQ(s, expected);
}

TEST(LzssStream, WriterRefusesReferencesOutsideTheFormat) {
  Bytes s;
  LzssStreamWriter w(s);
  // Distance must lie in 1 to 4095 and length in 3 to 18, to fit twelve and four bits. A refusal
  // must leave the stream untouched, flag byte included, or the empty check below fails.
  EXPECT_FALSE(w.reference(0, 3));
  EXPECT_FALSE(w.reference(4096, 3));
  EXPECT_FALSE(w.reference(1, 2));
  EXPECT_FALSE(w.reference(1, 19));
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(w.reference(4095, 18));
  EXPECT_EQ(s, (Bytes{0x00, 0xFF, 0xFF}));
}

TEST(LzssStream, ExpanderRefusesStreamsOutsideTheFormat) {
  struct Case {
    const char* name;
    Bytes stream;
    size_t limit;
    std::string error;
  };
  // The limit counts output bytes: one literal and an 18-byte copy make 19, one more than 18
  // allows. Distance 0 with a nonzero second byte (0x00, 0x05) is an error, not the end item,
  // which needs both bytes zero.
  const Case cases[] = {
      {"empty input", {}, 100, "stream ends without its end item"},
      {"no end item", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 100, "stream ends without its end item"},
      {"half a pair", {0x01, 'x', 0x00}, 100, "stream ends without its end item"},
      {"distance 0", {0x01, 'x', 0x00, 0x05, 0x00, 0x00}, 100, "back reference with distance 0"},
      {"before the start", {0x01, 'x', 0x02, 0x00, 0x00, 0x00}, 100, "back reference before the start of the output"},
      {"past the limit by a literal", {0x03, 'x', 'y', 0x00, 0x00}, 1, "the body expands past the 1-byte limit"},
      {"past the limit by a reference", {0x01, 'x', 0x01, 0x0F, 0x00, 0x00}, 18, "the body expands past the 18-byte limit"},
  };
  for (const Case& c : cases) EXPECT_EQ(lzssExpand(c.stream, c.limit).error, c.error) << c.name;
}

Bytes periodic(size_t period, size_t n, uint32_t seed) {
  Picture noise = noisePicture(uint16_t(period), 1, seed);
  Bytes out;
  while (out.size() < n) out.push_back(noise.pixels[out.size() % period]);
  return out;
}

TEST(LzssCompressor, RoundTripsAndCompressesWhatRepeats) {
  struct Case {
    const char* name;
    Bytes input;
    size_t mostBytes;  // a bound the stream must stay within
  };
  const Bytes noise = noisePicture(640, 160, 7).pixels;
  Bytes text;
  for (int i = 0; text.size() < 50000; ++i) {
    std::string line = "frame " + std::to_string(i % 97) + " of the animation, colour " + std::to_string(i % 13) + "\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  const Case cases[] = {
      {"empty", {}, 3},
      {"one byte", {0x42}, 5},
      {"two equal bytes", {0, 0}, 6},
      {"noise costs at most a flag bit per byte", noise, noise.size() * 9 / 8 + 4},
      // 17 bits per 18 bytes once the run has started.
      {"a long run", repeated(0, 204800), 204800 / 18 * 17 / 8 + 16},
      // Only distance 4095 reaches back to the same byte of the last period.
      {"period 4095", periodic(4095, 40950, 3), 4095 * 9 / 8 + (40950 - 4095) / 18 * 17 / 8 + 16},
      // One byte further is out of reach: nothing to find in noise.
      {"period 4096", periodic(4096, 40960, 3), 40960 * 9 / 8 + 4},
      {"text", text, text.size() / 3},
  };
  LzssCompressor compressor;
  for (const Case& c : cases) {
    Bytes stream = compressor.compress(c.input);
    EXPECT_LE(stream.size(), c.mostBytes) << c.name;
    // With the input's size as the limit, a stream that expands even one byte too far ends in an
    // error.
    LzssExpansion e = lzssExpand(stream, c.input.size());
    ASSERT_TRUE(e.ok()) << c.name << ": " << e.error;
    EXPECT_EQ(e.consumed, stream.size()) << c.name;
    EXPECT_TRUE(e.output == c.input) << c.name;
  }
}

TEST(LzssCompressor, PeriodOf4096FindsNoMatchButOf4095Does) {
  const Bytes reach = periodic(4095, 4095 * 3, 11);
  const Bytes beyond = periodic(4096, 4096 * 3, 11);
  // The first period costs about 9 bits a byte in both. After it, reach spends 17 bits on 18 bytes
  // and comes to about 5.6 KB, while beyond stays near 13.8 KB, so a factor of two leaves room.
  EXPECT_LT(lzssCompress(reach).size() * 2, lzssCompress(beyond).size());
}

TEST(LzssCompressor, EmptyInputGivesTheThreeByteStream) { EXPECT_EQ(lzssCompress({}), (Bytes{0, 0, 0})); }

TEST(LzssCompressor, ReusedCompressorIgnoresEarlierInputs) {
  // Matches from a previous call would reach before the start of this output.
  LzssCompressor compressor;
  const Bytes a = periodic(300, 5000, 1);
  Bytes stream = compressor.compress(a);
  stream = compressor.compress(Bytes(a.begin(), a.begin() + 600));
  LzssExpansion e = lzssExpand(stream);
  ASSERT_TRUE(e.ok()) << e.error;
  EXPECT_TRUE(std::equal(e.output.begin(), e.output.end(), a.begin()));
  // std::equal above stops at the end of the output, so a short output would pass it; the size
  // check rules that out.
  EXPECT_EQ(e.output.size(), 600u);
}

TEST(LzssCompressor, LongerChainsFindAtLeastAsMuch) {
  const Bytes data = tools::ditheredFrames(320, 100, 1, 5)[0].picture.pixels;
  const size_t quick = LzssCompressor(LzssOptions{1}).compress(data).size();
  const size_t thorough = LzssCompressor(LzssOptions{512}).compress(data).size();
  EXPECT_LT(thorough, quick);
  LzssExpansion e = lzssExpand(LzssCompressor(LzssOptions{512}).compress(data));
  EXPECT_TRUE(e.ok() && e.output == data);
}

// References in a stream, counted from its flag bits up to the end item.
size_t countReferences(const Bytes& stream) {
  size_t refs = 0, at = 0;
  while (at < stream.size()) {
    const uint8_t flags = stream[at++];
    for (int bit = 0; bit < 8 && at < stream.size(); ++bit) {
      if (flags >> bit & 1) {
        ++at;
        continue;
      }
      // Two zero bytes are the end item, and flag bits after it mean nothing, so the count stops
      // here. Both bytes are read at once, so the stream must not break off inside a pair.
      if ((stream[at] | stream[at + 1]) == 0) return refs;
      ++refs;
      at += 2;
    }
  }
  return refs;
}

// A match of n bytes becomes a reference while 17 + penalty <= 9n. For 3 bytes that is 27, so 10
// ties and 11 loses; for 4 bytes it is 36, so 19 ties and 20 loses. The rows with 1000 place the
// cap on penalties between 56 and 145: 8 bytes (72) lose, 18 bytes (162) still win.
TEST(LzssCompressor, TheReferencePenaltyDecidesWhichMatchesBecomeReferences) {
  struct Case {
    unsigned penalty, matchLength;
    bool reference;  // else literals
  };
  // A reference costs 17 bits and the penalty; the literals 9 bits a byte.
  const Case cases[] = {
      {0, 3, true},
      {DEFAULT_REFERENCE_PENALTY, 3, true},
      {10, 3, true},  // a tie keeps the reference
      {11, 3, false},
      {FAST_EXPANSION_PENALTY, 3, false},
      {FAST_EXPANSION_PENALTY, 4, true},
      {19, 4, true},
      {20, 4, false},
      // Penalties above the largest count as it: an 18-byte match stays one.
      {1000, 18, true},
      {1000, 8, false},
  };
  for (const Case& c : cases) {
    Bytes input;
    // Twenty distinct values (1, 8, up to 134) hold no match, so the copied prefix is the one
    // thing to find, at distance 20 and exactly matchLength long because the input ends there.
    for (uint8_t b = 0; b < 20; ++b) input.push_back(uint8_t(b * 7 + 1));
    input.insert(input.end(), input.begin(), input.begin() + c.matchLength);
    LzssOptions options;
    options.referencePenalty = c.penalty;
    const Bytes stream = LzssCompressor(options).compress(input);
    EXPECT_EQ(countReferences(stream), c.reference ? 1u : 0u) << "penalty " << c.penalty << ", match " << c.matchLength;
    LzssExpansion e = lzssExpand(stream);
    EXPECT_TRUE(e.ok() && e.output == input) << "penalty " << c.penalty;
  }
}

}  // namespace
