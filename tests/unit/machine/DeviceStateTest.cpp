#include "machine/DeviceState.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/adapters/Adapters.h"
#include "tests/support/DeviceProbe.h"
#include "tests/support/FakeHost.h"
#include "tests/unit/machine/adapters/AdapterRig.h"

using namespace machine;
using testing_support::AdapterRig;
using testing_support::ProbeDevices;
using testing_support::ScrambleDevices;

namespace {

// Two machines built alike, one kept, scrambled and put back, the other
// only kept and put back: a program reads the same of both.
TEST(DeviceState, EveryBoardComesBackAsKeptWhateverAProgramDidToIt) {
  struct Case {
    bool graphics;
    bool freshBoard;  // the board replaced by one of the same kind before the restore
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (std::string_view name : AdapterNames()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << name << (c.graphics ? " graphics" : " text") << (c.freshBoard ? " fresh" : ""));
      AdapterRig scrambled{std::string(name)}, untouched{std::string(name)};
      for (AdapterRig* rig : {&scrambled, &untouched}) {
        if (c.graphics) rig->machine.videoBios.setGraphicsMode(0x101, true);
        rig->machine.clock.charge(5'000'000);
      }
      DeviceState kept(scrambled.machine), other(untouched.machine);
      ScrambleDevices(scrambled.machine, 7);
      if (c.freshBoard) {
        const MachineConfig& config = scrambled.machine.config;
        scrambled.machine.installAdapter(CreateAdapter(config.adapter, config.vramKb, config.vesaGranularityKb));
      }
      kept.restore();
      other.restore();
      EXPECT_EQ(ProbeDevices(scrambled.machine), ProbeDevices(untouched.machine));
    }
  }
}

// Without the restore the two differ: the probe sees what the scramble did.
TEST(DeviceState, TheProbeSeesTheScramble) {
  for (std::string_view name : AdapterNames()) {
    SCOPED_TRACE(name);
    AdapterRig scrambled{std::string(name)}, untouched{std::string(name)};
    ScrambleDevices(scrambled.machine, 7);
    EXPECT_NE(ProbeDevices(scrambled.machine), ProbeDevices(untouched.machine));
  }
}

// Kept a second after midnight, before any program asked the time: every
// input after the restore is told that midnight has passed.
TEST(DeviceState, MachineTimeTheTimerAndTheMidnightFlagGoBackToTheKeptMoment) {
  testing_support::FakeHost host;
  MachineConfig config;
  config.startTimeOfDayNanos = (int64_t(24) * 3600 - 1) * 1'000'000'000;
  Machine m(host, config);
  m.clock.charge(2'000'000'000);
  DeviceState kept(m);
  int64_t at = m.clock.now();
  uint64_t ticks = m.pit.ticksSinceStartMidnight();
  for (int input = 0; input < 2; ++input) {
    SCOPED_TRACE(input);
    bool midnight = false;
    m.dos.readTicks(midnight);
    EXPECT_TRUE(midnight);
    m.clock.charge(int64_t(3) * 1'000'000'000);
    m.io.out8(0x43, 0x34);
    m.io.out8(0x40, 0x00);
    m.io.out8(0x40, 0x10);
    kept.restore();
    EXPECT_EQ(m.clock.now(), at);
    EXPECT_EQ(m.pit.ticksSinceStartMidnight(), ticks);
    EXPECT_EQ(m.pit.reload(), 0x10000u);
    EXPECT_EQ(m.pit.mode(), 3);
  }
}

}  // namespace
