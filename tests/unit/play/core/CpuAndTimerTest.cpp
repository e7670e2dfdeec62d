#include <gtest/gtest.h>

#include "play/core/Cpu.h"
#include "play/core/Timer.h"
#include "tests/support/PlayerHarness.h"

namespace {

using testing_support::PlayerHarness;

TEST(DetectCpu, GivesEachClassItsRowAndLeavesTheFlags) {
  struct Case {
    machine::CpuType type;
    uint16_t cls, row;
  } cases[] = {
      {machine::CpuType::I8086, 0x0086, 1},
      {machine::CpuType::I80186, 0x0186, 1},
      {machine::CpuType::I80286, 0x0286, 2},
      {machine::CpuType::I80386, 0x0386, 3},
  };
  for (const auto& c : cases) {
    machine::MachineConfig config;
    config.cpu = c.type;
    PlayerHarness h(config);
    h.runWithPlayer("", [&](play::Player& p) {
      uint16_t before = p.machine.cpu.read();
      play::SetUpCpu(p);
      EXPECT_EQ(p.state.CpuClass, c.cls);
      EXPECT_EQ(p.state.CpuRow, c.row);
      EXPECT_EQ(p.machine.cpu.read(), before);
    });
  }
}

// Machine time (ns since start) of the timer's clock `clocks` after midnight.
int64_t nanosAt(uint64_t clocks, int64_t startTimeOfDay) {
  auto ns = int64_t((static_cast<unsigned __int128>(clocks) * 12'000'000'000ull + 14'318'179) / 14'318'180);
  return ns - startTimeOfDay;
}

TEST(ReadTime, FractionRisesThroughTheTick) {
  machine::MachineConfig config;
  config.time = machine::TimeMode::Real;
  config.startTimeOfDayNanos = 0;
  PlayerHarness h(config);
  const uint64_t firstTick = 1000;  // well after start
  struct Case {
    uint64_t clocksIntoTick;
    uint32_t fraction;
  } cases[] = {{0, 0}, {1, 1}, {256, 1}, {257, 2}, {32768, 128}, {65280, 255}, {65281, 255}, {65535, 255}};
  h.runWithPlayer("", [&](play::Player& p) {
    play::SetUpTimer(p);
    uint64_t epoch = p.machine.clock.pitClocks();
    uint64_t tick = firstTick;
    for (const auto& c : cases) {
      ++tick;  // one case a tick, so no two readings look like a polling loop
      uint64_t target = epoch + tick * 65536 + c.clocksIntoTick;
      h.host.now = 1'000'000'000 + nanosAt(target, 0);
      uint32_t t = play::ReadTime(p);
      uint64_t expectedTicks = (epoch >> 16) + tick;
      EXPECT_EQ(t & 0xFF, c.fraction) << c.clocksIntoTick;
      EXPECT_EQ(t >> 8, expectedTicks & 0xFFFFFF) << c.clocksIntoTick;
    }
  });
}

// The clock moves on at every read while ReadTime runs, and a tick falls
// at each of its reads in turn: the reading lies between the times before
// and after it, never a tick behind.
TEST(ReadTime, ATickDuringTheReadingIsNotLost) {
  machine::MachineConfig config;
  config.time = machine::TimeMode::Real;
  config.startTimeOfDayNanos = 0;
  PlayerHarness h(config);
  h.runWithPlayer("", [&](play::Player& p) {
    play::SetUpTimer(p);
    uint64_t epoch = p.machine.clock.pitClocks();
    uint64_t baseUnits = (epoch >> 16) << 8;  // the ticks counted before the timer set-up
    // TimeUnits since midnight at the machine's present clock (one read).
    auto unitsNow = [&] { return baseUnits + (p.machine.clock.pitClocks() - epoch) / 256; };
    const int64_t step = 700;  // a little under one timer clock
    h.host.advancePerRead = step;
    for (int64_t lead = 0; lead < 10; ++lead) {
      uint64_t boundary = epoch + uint64_t(2000 + lead) * 65536;
      h.host.now = 1'000'000'000 + nanosAt(boundary, 0) - lead * step;
      uint64_t before = unitsNow();
      uint64_t reading = play::ReadTime(p);
      uint64_t after = unitsNow() + 1;
      EXPECT_GE(reading, before) << "tick at read " << lead;
      EXPECT_LE(reading, after) << "tick at read " << lead;
    }
  });
}

TEST(TimeSince, CountsAcrossMidnightWithoutWaitingADay) {
  struct Case {
    uint32_t start, now, elapsed;
  } cases[] = {
      {1000, 1328, 328},
      {play::TIME_UNITS_PER_DAY - 100, 228, 328},  // midnight between the readings
      {5000, 4900, 0},                             // a reading a little too small
  };
  for (const auto& c : cases) EXPECT_EQ(play::TimeSince(c.start, c.now), c.elapsed);
}

TEST(ReadTime, RestartsAtMidnight) {
  machine::MachineConfig config;
  config.startTimeOfDayNanos = int64_t(86'399) * 1'000'000'000 + 500'000'000;  // just before the BIOS's midnight
  PlayerHarness h(config);
  h.runWithPlayer("", [&](play::Player& p) {
    play::SetUpTimer(p);
    uint32_t before = play::ReadTime(p);
    p.machine.clock.wait(1'000'000'000);
    uint32_t after = play::ReadTime(p);
    EXPECT_GT(before, 0x18000000u);
    EXPECT_LT(after, 0x00004000u);
    uint32_t elapsed = play::TimeSince(before, after);
    EXPECT_NEAR(double(elapsed), 1000 * 4.6609, 30.0);
  });
}

}  // namespace
