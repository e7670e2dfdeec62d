#pragma once
// A host for tests: a clock the test moves, captured output, scripted keys and breaks.
#include <deque>
#include <string>
#include <vector>

#include "machine/Host.h"

namespace testing_support {

class FakeHost : public machine::Host {
 public:
  int64_t monotonicNanos() override { return now; }
  int64_t timeOfDayNanos() override { return timeOfDay; }
  void sleepNanos(int64_t ns) override {
    slept += ns;
    now += ns;
  }
  void writeOutput(machine::OutputStream stream, std::span<const uint8_t> bytes) override {
    (stream == machine::OutputStream::Stdout ? out : err).append(bytes.begin(), bytes.end());
  }
  void present(const machine::Screen&) override { ++presents; }
  void pollInput(machine::InputSink& sink, int64_t) override {
    while (!events.empty()) {
      sink.deliver(events.front());
      events.pop_front();
    }
    ++polls;
    if (breakAtPoll && polls >= breakAtPoll) breakNow = machine::BreakKind::Interrupt;
  }
  machine::BreakKind pendingBreak() override {
    auto k = breakNow;
    breakNow = machine::BreakKind::None;
    return k;
  }
  void key(uint8_t ascii, uint8_t scan = 0) {
    machine::InputEvent e;
    e.ascii = ascii;
    e.scan = scan;
    events.push_back(e);
  }

  int64_t now = 1'000'000'000;
  int64_t timeOfDay = 9ll * 3600 * 1'000'000'000;
  int64_t slept = 0;
  std::string out, err;
  std::deque<machine::InputEvent> events;
  machine::BreakKind breakNow = machine::BreakKind::None;
  int polls = 0;
  int breakAtPoll = 0;  // a Ctrl-Break at this input poll
  int presents = 0;
};

}  // namespace testing_support
