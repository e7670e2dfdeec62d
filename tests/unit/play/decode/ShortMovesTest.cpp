/*
 * Checks the copy and fill moves at lengths 0 to 300 against bytes worked out one at a time. Each
 * move writes into the middle of a fresh buffer with 16 guard bytes on either side, which must
 * survive it.
 */
#include "play/decode/ShortMoves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t GUARD = 0xEE;

// Each move of every length writes exactly its bytes: the guards around them stay.
TEST(ShortMoves, EveryLengthWritesExactlyItsBytes) {
  std::vector<uint8_t> source(320);
  // Neighbours differ and the values repeat only after 256 bytes, so a copy from a slightly wrong
  // offset cannot match.
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 3);
  const uint64_t bytePattern = 0x0101010101010101ull * 0x5A;
  const uint64_t wordPattern = 0x0001000100010001ull * 0x1234;
  for (uint32_t n = 0; n <= 300; ++n) {
    struct Case {
      const char* move;
      uint32_t period;  // of the expected bytes; 0 for a copy
      uint64_t pattern;
      // False skips this length: the plain word fill is tried on even lengths only, the cut one
      // also on odd.
      bool run;
    } cases[] = {{"copy", 0, 0, true},
                 {"byte fill", 1, bytePattern, true},
                 {"word fill", 2, wordPattern, n % 2 == 0},
                 {"cut byte fill", 1, bytePattern, true},
                 {"cut word fill", 2, wordPattern, true}};
    for (const Case& c : cases) {
      if (!c.run) continue;
      std::vector<uint8_t> out(n + 32, GUARD);
      uint8_t* to = out.data() + 16;
      std::string move = c.move;
      if (move == "copy")
        play::CopyBytes(to, source.data(), n);
      else if (move.rfind("cut", 0) == 0)
        play::FillPatternCut(to, c.pattern, n);
      else
        play::FillPattern(to, c.pattern, n);
      for (uint32_t i = 0; i < 16; ++i) ASSERT_EQ(out[i], GUARD) << c.move << " " << n;
      for (uint32_t i = n + 16; i < n + 32; ++i) ASSERT_EQ(out[i], GUARD) << c.move << " " << n;
      for (uint32_t i = 0; i < n; ++i) {
        // Patterns are laid lowest byte first: 0x1234 over 3 bytes wants 34 12 34.
        uint8_t want = c.period == 0 ? source[i] : uint8_t(c.pattern >> (8 * (i % c.period)));
        ASSERT_EQ(to[i], want) << c.move << " " << n << " byte " << i;
      }
    }
  }
}

}  // namespace
