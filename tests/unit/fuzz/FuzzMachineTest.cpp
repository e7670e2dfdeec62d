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

// The bound on machine time holds for work that polls no input: a program
// that only lets time pass and checks for a break (a fade does so at each
// step) is ended at the first check past it.
TEST(FuzzMachine, TheTimeBoundEndsAProgramThatPollsNoInput) {
  FuzzMachine fuzz;
  constexpr int64_t BOUND = 500'000'000, STEP = 14'000'000;
  fuzz.bound(1'000'000, BOUND);
  const int64_t start = fuzz.m.clock.now();
  machine::ProcessEnd end = fuzz.m.run("C:\\WAIT.EXE", "", 0x100, [&](const machine::Process&) {
    for (int step = 0; step < 10'000; ++step) {
      fuzz.m.clock.charge(STEP);
      fuzz.m.checkBreak();
    }
  });
  EXPECT_EQ(end.breakKind, machine::BreakKind::Interrupt);
  EXPECT_LE(fuzz.m.clock.now() - start, BOUND + STEP);
  fuzz.reset();
}

}  // namespace
