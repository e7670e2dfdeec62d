#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "play/script/ScriptImage.h"

namespace {

// The count a byte-by-byte walk gives.
uint32_t ZerosOneByOne(const std::vector<uint8_t>& bytes, size_t from, size_t length) {
  uint32_t n = 0;
  while (n < length && bytes[from + n] == 0) ++n;
  return n;
}

TEST(LeadingZeros, EveryRunLengthAtEveryAlignmentMatchesAWalkByteByByte) {
  // Runs around each tier's edge (a byte, a word of 8, a block of 64, a
  // kilobyte), the non-zero byte in each place of its word, and spans that
  // end in the run.
  const std::vector<size_t> runs = {0,   1,   7,   8,    9,    63,   64,   65,   71,   72,  127,
                                    128, 129, 300, 1023, 1024, 1025, 1088, 1100, 2100, 4095};
  for (size_t align = 0; align < 8; ++align)
    for (size_t run : runs)
      for (uint8_t stop : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
        std::vector<uint8_t> bytes(align + run + 80, 0x33);
        std::fill_n(bytes.begin() + long(align), run, 0);
        bytes[align + run] = stop;
        for (size_t length : {run, run + 1, run + 79, run / 2}) {
          std::span<const uint8_t> span(bytes.data() + align, length);
          EXPECT_EQ(play::LeadingZeros(span), ZerosOneByOne(bytes, align, length))
              << "align " << align << " run " << run << " length " << length << " stop " << int(stop);
        }
      }
}

TEST(LeadingZeros, NoBytesHaveNoZeros) { EXPECT_EQ(play::LeadingZeros({}), 0u); }

}  // namespace
