// The headless host driving a real machine: scripted keys reach the program's
// console polls when due, and the idle limit ends a program that waits forever.
#include <gtest/gtest.h>

#include <functional>

#include "host/lib/HeadlessHost.h"
#include "host/lib/Signals.h"
#include "machine/Machine.h"
#include "tests/support/TestScreen.h"

namespace {

using machine::BreakKind;

constexpr int64_t MS = 1'000'000;
constexpr int64_t SECOND = 1'000 * MS;

std::vector<host::ScriptedEvent> script(const char* text) {
  auto parsed = host::parseInputScript(text, "--input-text item", ';');
  EXPECT_EQ(parsed.error, "");
  return parsed.events;
}

struct HeadlessRun {
  explicit HeadlessRun(const char* input, host::RunLimits limits = {})
      : recorder(script(input), limits), host(recorder), pc(host, config()) {}

  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.time = machine::TimeMode::Virtual;
    return c;
  }

  machine::ProcessEnd run(const std::function<void()>& program) {
    return pc.run("C:\\TEST.EXE", "", 16, [&](const machine::Process&) { program(); });
  }

  // What one console poll gives: "-" for nothing, the code in hex otherwise.
  std::string poll() {
    uint8_t ch;
    if (!pc.dos.pollCharacter(ch)) return "-";
    char text[8];
    std::snprintf(text, sizeof text, "%02X", ch);
    return text;
  }

  host::Recorder recorder;
  host::HeadlessHost host;
  machine::Machine pc;
};

TEST(Recorder, FrameEventsAreReadByThatFramesKeyPoll) {
  HeadlessRun r("frame 2 key esc; frame 4 key ext 0x49; frame 4 key 5; frame 1 mouse 100 200 left");
  std::vector<std::string> seen;
  r.run([&] {
    for (int frame = 1; frame <= 6; ++frame) {
      r.pc.mark(machine::MarkEvent::Frame, "T.FLC " + std::to_string(frame));
      seen.push_back(r.poll());
    }
  });
  // Frame 4's keys come in script order, the extended key's scan code at the next poll.
  EXPECT_EQ(seen, (std::vector<std::string>{"-", "1B", "-", "00", "49", "35"}));
  EXPECT_EQ(r.pc.mouse.x(), 100);
  EXPECT_EQ(r.pc.mouse.y(), 100);  // the driver counts half rows
  EXPECT_EQ(r.pc.mouse.buttons(), 1);
  EXPECT_EQ(r.recorder.framesShown(), 6u);
}

TEST(Recorder, TimedEventsArriveAtTheFirstPollAtOrAfterTheirTime) {
  HeadlessRun r("at 250 key a; at 40 key b");
  std::vector<std::pair<std::string, int64_t>> got;
  r.run([&] {
    while (got.size() < 2) {
      std::string k = r.poll();
      if (k != "-") got.emplace_back(k, r.pc.clock.now());
      r.pc.clock.wait(MS);
    }
  });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, "62");
  EXPECT_GE(got[0].second, 40 * MS);
  EXPECT_LT(got[0].second, 42 * MS);
  EXPECT_EQ(got[1].first, "61");
  EXPECT_GE(got[1].second, 250 * MS);
  EXPECT_LT(got[1].second, 252 * MS);
}

// A program that waits for keys forever, as a menu does.
void waitForKeysForever(HeadlessRun& r, std::vector<int64_t>& keyTimes) {
  for (;;) {
    r.pc.dos.readCharacter();
    keyTimes.push_back(r.pc.clock.now());
  }
}

TEST(Recorder, IdleLimitEndsAWaitThatNoScriptedInputWillEnd) {
  struct Case {
    const char* input;
    int64_t endsFrom, endsBefore;  // machine time at the end
    size_t keys;
  };
  const Case CASES[] = {
      {"", 2 * SECOND, 2 * SECOND + 10 * MS, 0},
      // Counted from the last key, not from the start.
      {"at 5000 key x", 7 * SECOND, 7 * SECOND + 10 * MS, 1},
      // A frame that never comes does not hold the run open.
      {"frame 3 key x", 2 * SECOND, 2 * SECOND + 10 * MS, 0},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.input);
    HeadlessRun r(c.input, {2 * SECOND, {}, {}});
    std::vector<int64_t> keyTimes;
    machine::ProcessEnd end = r.run([&] { waitForKeysForever(r, keyTimes); });
    EXPECT_EQ(end.breakKind, BreakKind::IdleLimit);
    EXPECT_EQ(host::exitStatusFor(end.status, end.breakKind), 124);
    EXPECT_GE(r.pc.clock.now(), c.endsFrom);
    EXPECT_LT(r.pc.clock.now(), c.endsBefore);
    EXPECT_EQ(keyTimes.size(), c.keys);
  }
}

TEST(Recorder, FramesShownKeepAPlayingAnimationFromTheIdleLimit) {
  HeadlessRun r("", {SECOND, {}, {}});
  testing_support::TestScreen screen;
  machine::ProcessEnd end = r.run([&] {
    // Ten frames a second for five seconds, polling once per frame.
    for (int frame = 1; frame <= 50; ++frame) {
      r.pc.mark(machine::MarkEvent::Frame, "LONG.FLC " + std::to_string(frame));
      r.poll();
      r.pc.clock.wait(100 * MS);
    }
  });
  EXPECT_EQ(end.breakKind, BreakKind::None);
  EXPECT_GE(r.pc.clock.now(), 5 * SECOND);
}

TEST(Recorder, WithoutALimitOnlySignalsBreak) {
  HeadlessRun r("");
  int polls = 0;
  machine::ProcessEnd end = r.run([&] {
    for (;;) {
      r.poll();
      if (++polls == 100000) host::raiseBreakForTest(BreakKind::Interrupt);
    }
  });
  EXPECT_EQ(end.breakKind, BreakKind::Interrupt);
  EXPECT_EQ(polls, 100000);
}

TEST(Recorder, RunLimitsEndTheRunAfterTheNthFrameOrAtTheMachineTime) {
  struct Case {
    const char* name;
    host::RunLimits limits;
    int framesSeen;
    int64_t endsBy;
  };
  const Case CASES[] = {
      {"--frames=3", {std::nullopt, 3, std::nullopt}, 3, 0},
      {"--duration=0.5", {std::nullopt, std::nullopt, SECOND / 2}, 6, SECOND / 2 + 100 * MS},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    HeadlessRun r("", c.limits);
    int frames = 0;
    machine::ProcessEnd end = r.run([&] {
      // A frame every 100 ms, its key poll after it, as the playback loop does.
      for (int frame = 1; frame <= 50; ++frame) {
        r.pc.mark(machine::MarkEvent::Frame, "T.FLC " + std::to_string(frame));
        ++frames;
        r.poll();
        r.pc.clock.wait(100 * MS);
      }
    });
    EXPECT_EQ(end.breakKind, BreakKind::RunLimit);
    EXPECT_EQ(host::exitStatusFor(end.status, end.breakKind), 124);
    EXPECT_EQ(frames, c.framesSeen);
    if (c.endsBy) {
      EXPECT_LT(r.pc.clock.now(), c.endsBy);
    }
  }
}

TEST(Recorder, AHostFailureEndsTheRunOnceAndComesBeforeTheLimits) {
  host::Recorder recorder({}, {std::nullopt, 1, std::nullopt});
  testing_support::TestScreen screen;
  recorder.mark(machine::MarkEvent::Frame, "T.FLC 1", screen);
  recorder.fail("cannot write here");
  recorder.fail("a later failure");
  EXPECT_EQ(recorder.pendingBreak(), BreakKind::HostFailure);
  EXPECT_EQ(recorder.pendingBreak(), BreakKind::RunLimit);
  EXPECT_EQ(recorder.pendingBreak(), BreakKind::None);
  EXPECT_EQ(recorder.failure(), "cannot write here");
}

}  // namespace
