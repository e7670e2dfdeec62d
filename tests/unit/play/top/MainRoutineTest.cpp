/*
 * Tests the program from its command line to its exit at three depths: single functions called
 * directly, the main routine run on a player whose state is read afterwards, and whole runs whose
 * output, error text and exit status are compared. Options are taken from left to right and the
 * first bad one ends the run with its message. Such a run still exits with status 0, while too
 * little memory for the store gives 1. A new harness for each table row keeps state from passing
 * between them.
 */
#include "play/top/MainRoutine.h"

#include <gtest/gtest.h>

#include <string>

#include "play/core/Errors.h"
#include "play/top/PlayFile.h"
#include "play/core/Texts.h"
#include "tests/support/PlayerHarness.h"

namespace {

using testing_support::PlayerHarness;

// sizeof counts the closing zero as well as the "$", hence the 2.
const std::string BANNER_TEXT(play::BANNER, sizeof(play::BANNER) - 2);  // without the "$"
const std::string USAGE(play::USAGE_TEXT);

TEST(ParseNumber, AcceptsDigitsUpTo65535) {
  // A sign, a letter or empty text is invalid, while digits alone can only be out of range.
  // 999999999999 exceeds even 32 bits and must still be reported as a range error.
  struct Case {
    const char* text;
    bool ok;
    uint16_t value;
    const char* error;
  } cases[] = {
      {"0", true, 0, nullptr},          {"00255", true, 255, nullptr},
      {"65535", true, 65535, nullptr},  {"65536", false, 0, "Number must be in range 0-65535"},
      {"99999", false, 0, "Number must be in range 0-65535"},
      {"", false, 0, "Invalid number"}, {"5x", false, 0, "Invalid number"},
      {"-1", false, 0, "Invalid number"}, {"999999999999", false, 0, "Number must be in range 0-65535"},
  };
  for (const auto& c : cases) {
    PlayerHarness h;
    h.runWithPlayer("", [&](play::Player& p) {
      uint16_t v = 0;
      EXPECT_EQ(play::ParseNumber(p, c.text, v), c.ok) << c.text;
      if (c.ok) EXPECT_EQ(v, c.value);
      else EXPECT_STREQ(play::LastError(p), c.error) << c.text;
    });
  }
}

TEST(MainRoutine, PrintsTheBannerThenUsageOrTheOptionsError) {
  // A number has to follow its letter directly, so "-s 5" fails on empty text. 256 passes as a
  // 16-bit number and then fails the speed's own limit, while 65536 already fails in the parsing.
  // "-lx -s256" reports only the first error.
  struct Case {
    std::string tail;
    std::string out, err;
  } cases[] = {
      {"", USAGE, ""},
      {" -g", USAGE, ""},
      {" -?", USAGE, ""},
      {" /?", USAGE, ""},
      {" -G -gx -S5 /s5 -l0", USAGE, ""},
      {" -x", "", "Unknown command line option\r\n"},
      {" -", "", "Unknown command line option\r\n"},
      {" /", "", "Unknown command line option\r\n"},
      {" -s", "", "Invalid number\r\n"},
      {" -s 5", "", "Invalid number\r\n"},
      {" -s256", "", "Speed must be in range 0-255\r\n"},
      {" -s65536", "", "Number must be in range 0-65535\r\n"},
      {" -l65536", "", "Number must be in range 0-65535\r\n"},
      {" -l99999", "", "Number must be in range 0-65535\r\n"},
      {" -lx -s256", "", "Invalid number\r\n"},
      {" missing.flc", "", "missing.flc: File not found\r\n"},
      {" -g MISSING.FLC -s5", "", "MISSING.FLC: File not found\r\n"},
  };
  for (const auto& c : cases) {
    PlayerHarness h;
    auto run = h.runProgram(c.tail);
    EXPECT_EQ(run.out, BANNER_TEXT + c.out) << c.tail;
    EXPECT_EQ(run.err, c.err) << c.tail;
    EXPECT_EQ(run.end.status, 0);
  }
}

TEST(MainRoutine, AppliesOptionsInOrder) {
  PlayerHarness h;
  h.runWithPlayer(" -s5 -s7 -l65535 -G", [&](play::Player& p) {
    p.machine.dos.setVector(0, machine::FarPtr{});
    play::MainRoutine(p);
    EXPECT_EQ(p.state.SpeedValue, 7);
    // This flag is kept apart from the value because a given speed of 0 means no delay, while no
    // given speed means the file's own.
    EXPECT_EQ(p.state.SpeedGiven, 1);
    EXPECT_EQ(p.state.LoopCount, 65535);
    EXPECT_EQ(p.state.StayInGraphics, 1);
  });
}

TEST(StartDelay, FollowsTheWorkedValues) {
  // The rows fit speed * 75 / 16 rounded down: 100 gives 468. A given value replaces the file's
  // speed and counts 14 of its units, so 5 acts like 70 and gives 328. The result needs more than
  // 16 bits, as 65535 gives 307195.
  struct Case {
    uint16_t speed;
    bool given;
    uint16_t value;
    uint32_t delay;
  } cases[] = {
      {70, false, 0, 328}, {100, false, 0, 468}, {70, true, 0, 0},
      {0, true, 5, 328},   {0, true, 255, 16734}, {0, false, 0, 0},
      {500, false, 0, 2343}, {13981, false, 0, 65535}, {65535, false, 0, 307195},
  };
  for (const auto& c : cases) EXPECT_EQ(play::StartDelay(c.speed, c.given, c.value), c.delay) << c.speed;
}

TEST(Startup, TooLittleMemoryForTheStoreAborts) {
  // With 300 KB the program loads and prints its banner before the store fails; with 200 KB the
  // load itself fails and no banner appears.
  PlayerHarness h(testing_support::withConventionalKb(300));
  auto run = h.runProgram(" intro.flc");
  EXPECT_EQ(run.out, BANNER_TEXT);
  EXPECT_EQ(run.err, "No memory\r\nAborting\r\n");
  EXPECT_EQ(run.end.status, 1);
}

TEST(Startup, AProgramTooBigForMemoryIsNotStarted) {
  PlayerHarness h(testing_support::withConventionalKb(200));
  auto run = h.runProgram("");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Program too big to fit in memory\r\n");
  EXPECT_TRUE(run.end.loadFailed);
}

}  // namespace
