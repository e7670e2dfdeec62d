/*
 * Checks the timer chip's counter and the differences between processor classes. The timer tests
 * program the counter through its ports, move the fake host's time to an exact input clock, then
 * latch and read the count. The processor test needs no clock and compares flag and shift results
 * per class.
 */
#include <gtest/gtest.h>

#include "machine/Clock.h"
#include "machine/Cpu.h"
#include "machine/Pit.h"
#include "tests/support/FakeHost.h"

using namespace machine;

namespace {

// Machine time that puts the timer exactly `clocks` input clocks after midnight.
int64_t nanosForClocks(uint64_t clocks) {
  // Rounds up, since 838 ns would still fall before clock 1 and 839 does not. The product outgrows
  // 64 bits after some 21 minutes' worth of clocks.
  return int64_t((static_cast<unsigned __int128>(clocks) * 12'000'000'000ull + 14'318'179) / 14'318'180);
}

struct Timer : ::testing::Test {
  testing_support::FakeHost host;
  Clock clock{host, TimeMode::Real, 0};
  Pit pit{clock};
  void at(uint64_t clocks) { host.now = 1'000'000'000 + nanosForClocks(clocks); }
  uint16_t latchAndRead() {
    pit.out(0x43, 0x00);
    uint8_t lo = pit.in(0x40);
    return uint16_t(lo | (pit.in(0x40) << 8));
  }
};

TEST_F(Timer, RateGeneratorFallsOncePerClockFromFullCount) {
  // Counter 0, low byte then high, mode 2; the count of 0 written next stands for 10000h.
  pit.out(0x43, 0x34);
  pit.out(0x40, 0);
  pit.out(0x40, 0);
  EXPECT_EQ(pit.mode(), 2);
  uint64_t t0 = clock.pitClocks();
  struct Case {
    uint64_t offset;
    uint16_t count;
  } cases[] = {{0, 0}, {1, 0xFFFF}, {0x8000, 0x8000}, {0xFF00, 0x0100}, {0xFFFF, 1}, {0x10000, 0}};
  for (const auto& c : cases) {
    at(t0 + c.offset);
    EXPECT_EQ(latchAndRead(), c.count) << c.offset;
  }
  at(t0 + 3 * 0x10000 + 5);
  EXPECT_EQ(pit.ticksSinceStartMidnight() - (t0 >> 16), 3u);
}

TEST_F(Timer, LatchHoldsTheCountUntilBothBytesAreRead) {
  pit.out(0x43, 0x34);
  pit.out(0x40, 0);
  pit.out(0x40, 0);
  uint64_t t0 = clock.pitClocks();
  at(t0 + 0x1234);
  pit.out(0x43, 0x00);
  at(t0 + 0x5000);
  uint8_t lo = pit.in(0x40);
  uint8_t hi = pit.in(0x40);
  // EDCCh, the count at the latch, although time has moved on.
  EXPECT_EQ(uint16_t(lo | hi << 8), 0x10000 - 0x1234);
  EXPECT_EQ(latchAndRead(), 0x10000 - 0x5000);
}

TEST(CpuFlagsTest, EachClassAnswersAsItsProcessor) {
  struct Case {
    CpuType type;
    // Shifting by 33 empties the word on the 8086; the later classes use 33 & 31 = 1.
    uint16_t afterZero, after7000, shift33;
  } cases[] = {
      {CpuType::I8086, 0xF002, 0xF002, 0x0000},
      {CpuType::I80186, 0xF002, 0xF002, 0xFFFE},
      {CpuType::I80286, 0x0002, 0x0002, 0xFFFE},
      {CpuType::I80386, 0x0002, 0x7002, 0xFFFE},
  };
  for (const auto& c : cases) {
    CpuFlags f(c.type);
    f.write(0);
    EXPECT_EQ(f.read(), c.afterZero);
    f.write(0x7000);
    EXPECT_EQ(f.read(), c.after7000);
    EXPECT_EQ(f.shiftLeft(0xFFFF, 33), c.shift33);
  }
}

}  // namespace
