#include "tests/fuzz/FuzzMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "tests/support/DeviceProbe.h"

using fuzzing::FuzzMachine;
using testing_support::ProbeDevices;
using testing_support::ScrambleDevices;

namespace {

// An "input" that leaves everything a fuzz input can reach changed: the
// devices, machine time, memory, display memory through the window, a file.
void RunScramblingInput(FuzzMachine& fuzz) {
  machine::Machine& m = fuzz.m;
  ScrambleDevices(m, 11);
  m.memory.write32(0x9000, 0xDEADBEEF);
  m.vga.writeWindow()[0x1234] = 0x77;
  fuzz.writeFile("INPUT.FLC", reinterpret_cast<const uint8_t*>("abc"), 3);
}

// What the next input would start from, as far as a program can read it.
std::vector<int64_t> StartOfNextInput(FuzzMachine& fuzz) {
  std::vector<int64_t> seen = ProbeDevices(fuzz.m);
  const uint8_t* mem = std::as_const(fuzz.m.memory).data();
  seen.insert(seen.end(), mem, mem + 640 * 1024);
  seen.insert(seen.end(), fuzz.m.vga.pixels(), fuzz.m.vga.pixels() + fuzz.m.vga.vramSize());
  seen.push_back(fuzz.madeFiles());
  return seen;
}

// An input's run must not depend on those before it: after any input, reset
// gives what a machine that ran none gives.
TEST(FuzzMachine, ResetLeavesNothingOfTheInputBefore) {
  struct Case {
    const char* mode;
    unsigned displayKb;
    bool graphics;
  } cases[] = {{"text", FuzzMachine::TEXT_DISPLAY_KB, false}, {"graphics", FuzzMachine::PLAYER_DISPLAY_KB, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FuzzMachine ran(FuzzMachine::quietConfig(c.displayKb)), fresh(FuzzMachine::quietConfig(c.displayKb));
    for (FuzzMachine* fuzz : {&ran, &fresh}) {
      if (c.graphics) fuzz->m.videoBios.setGraphicsMode(0x101, true);
      fuzz->m.clock.charge(3'000'000);
      fuzz->keep();
      fuzz->reset();
    }
    RunScramblingInput(ran);
    std::vector<int64_t> before = StartOfNextInput(ran);
    ran.reset();
    ran.bound(4, 1'000'000);  // the bound counts from the kept time
    fresh.bound(4, 1'000'000);
    EXPECT_EQ(ran.host.breakAtNanos, fresh.host.breakAtNanos);
    fresh.reset();
    ran.reset();
    std::vector<int64_t> after = StartOfNextInput(ran), expected = StartOfNextInput(fresh);
    EXPECT_NE(before, expected) << "the input changed what the next would see";
    EXPECT_EQ(after, expected);
  }
}

}  // namespace
