/*
 * Checks the DOS memory wrappers against the machine's own count of free paragraphs. MemAlloc
 * fills a MemBlock with an address and a rounded size, MemFree takes that address back and nulls
 * it, and a refusal leaves its text for LastError.
 */
#include "play/core/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "tests/support/PlayerHarness.h"

namespace {

using testing_support::PlayerHarness;

// Sizes go up to whole 16-byte paragraphs: 17 becomes 32. 65520 is the last size that fits, as
// 65521 would round to 65536, one more than a 16-bit size can hold.
TEST(MemAlloc, RoundsToParagraphsAndRefusesOutOfRangeSizes) {
  struct Case {
    uint32_t bytes;
    bool ok;
    uint16_t rounded;
    const char* text;
  } cases[] = {
      {0, false, 0, "malloc too big"},
      {1, true, 16, nullptr},
      {17, true, 32, nullptr},
      {65520, true, 65520, nullptr},
      {65521, false, 0, "malloc too big"},
  };
  for (const auto& c : cases) {
    PlayerHarness h;
    h.runWithPlayer("", [&](play::Player& p) {
      uint16_t before = p.machine.dosMemory.largestFree();
      play::MemBlock b;
      EXPECT_EQ(play::MemAlloc(p, c.bytes, b), c.ok) << c.bytes;
      EXPECT_EQ(b.size, c.rounded);
      if (c.ok) {
        EXPECT_EQ(b.at.off, 0);
        // DOS keeps a one-paragraph header in front of each block, so 17 bytes cost 2 + 1 = 3
        // paragraphs.
        EXPECT_EQ(p.machine.dosMemory.largestFree(), before - c.rounded / 16 - 1);
        EXPECT_TRUE(play::MemFree(p, b.at));
        EXPECT_TRUE(b.at.isNull());
      } else {
        EXPECT_STREQ(play::LastError(p), c.text);
      }
    });
  }
}

TEST(MemAlloc, SystemRefusalGivesItsTextAndNullFreeIsIgnored) {
  PlayerHarness h(testing_support::withConventionalKb(300));
  h.runWithPlayer("", [&](play::Player& p) {
    play::MemBlock b;
    int got = 0;
    while (play::MemAlloc(p, 65520, b)) ++got;
    EXPECT_STREQ(play::LastError(p), "No memory");
    EXPECT_LT(got, 2);
    machine::FarPtr none{};
    EXPECT_TRUE(play::MemFree(p, none));
    machine::FarPtr bogus{0, 0x1234};
    EXPECT_FALSE(play::MemFree(p, bogus));
    EXPECT_STREQ(play::LastError(p), "Invalid adr");
    // The pointer is nulled even when the free fails.
    EXPECT_TRUE(bogus.isNull());
  });
}

TEST(MemAllocZeroed, ClearsTheWholeRoundedBlock) {
  PlayerHarness h;
  h.runWithPlayer("", [&](play::Player& p) {
    play::MemBlock b;
    ASSERT_TRUE(play::MemAlloc(p, 100, b));
    auto area = p.machine.memory.span(b.at.linear(), b.size);
    // Dirties the memory first, so zeros found later are not just those of untouched memory.
    std::fill(area.begin(), area.end(), 0xAA);
    ASSERT_TRUE(play::MemFree(p, b.at));
    ASSERT_TRUE(play::MemAllocZeroed(p, 100, b));
    area = p.machine.memory.span(b.at.linear(), b.size);
    // 100 bytes round up to 7 paragraphs, 112 bytes, and the padding must be zero too.
    EXPECT_EQ(std::count(area.begin(), area.end(), 0), 112);
  });
}

}  // namespace
