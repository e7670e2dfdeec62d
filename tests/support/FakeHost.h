#pragma once
// A host for tests: a clock the test moves, captured output, scripted keys
// and breaks, and the real file system with faults a test injects (FakeFiles).
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "machine/Host.h"
#include "machine/Screen.h"
#include "tests/support/FakeFiles.h"

namespace testing_support {

class FakeHost : public machine::Host {
 public:
  int64_t monotonicNanos() override {
    int64_t t = now;
    now += advancePerRead;
    return t;
  }
  int64_t timeOfDayNanos() override { return timeOfDay; }
  void sleepNanos(int64_t ns) override {
    slept += ns;
    now += ns;
  }
  void writeOutput(machine::OutputStream stream, std::span<const uint8_t> bytes) override {
    (stream == machine::OutputStream::Stdout ? out : err).append(bytes.begin(), bytes.end());
  }
  machine::HostFiles& files() override { return fs; }
  void present(const machine::Screen&) override { ++presents; }
  void pollInput(machine::InputSink& sink, int64_t) override {
    while (!events.empty()) {
      sink.deliver(events.front());
      events.pop_front();
    }
    // Keys due after the Nth frame event, read by that frame's key poll.
    for (auto it = keysAfterFrame.begin(); it != keysAfterFrame.end() && it->first <= frameMarks;) {
      for (const auto& e : it->second) sink.deliver(e);
      it = keysAfterFrame.erase(it);
    }
    ++polls;
    if (auto due = eventsAtPoll.find(polls); due != eventsAtPoll.end())
      for (const auto& e : due->second) sink.deliver(e);
    if (breakAtPoll && polls >= breakAtPoll) breakNow = machine::BreakKind::Interrupt;
  }
  machine::BreakKind pendingBreak() override {
    if (breakAtMachineNanos && machineNow && machineNow() >= breakAtMachineNanos) {
      breakAtMachineNanos = 0;
      breakNow = machine::BreakKind::Interrupt;
    }
    auto k = breakNow;
    breakNow = machine::BreakKind::None;
    return k;
  }
  void mark(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen) override {
    marks.push_back({std::string(machine::markEventName(event)), std::string(detail), machineNow ? machineNow() : 0,
                     screen.graphics()});
    if (event == machine::MarkEvent::Frame) ++frameMarks;
  }
  static machine::InputEvent keyEvent(uint8_t ascii, uint8_t scan = 0) {
    machine::InputEvent e;
    e.ascii = ascii;
    e.scan = scan;
    return e;
  }
  void key(uint8_t ascii, uint8_t scan = 0) { events.push_back(keyEvent(ascii, scan)); }
  void keyAfterFrame(int frame, uint8_t ascii, uint8_t scan = 0) {
    keysAfterFrame[frame].push_back(keyEvent(ascii, scan));
  }

  struct Mark {
    std::string event, detail;
    int64_t at;  // machine nanoseconds
    bool graphics;
  };
  std::vector<Mark> marks;
  int frameMarks = 0;
  std::map<int, std::vector<machine::InputEvent>> keysAfterFrame;
  // Events delivered at the Nth input poll (from 1).
  std::map<int, std::vector<machine::InputEvent>> eventsAtPoll;
  static machine::InputEvent mouseEvent(int x, int y, uint8_t buttons = 0) {
    machine::InputEvent e;
    e.kind = machine::InputEvent::Kind::Mouse;
    e.x = int16_t(x);
    e.y = int16_t(y);
    e.buttons = buttons;
    return e;
  }
  std::function<int64_t()> machineNow;

  int64_t now = 1'000'000'000;
  int64_t advancePerRead = 0;  // the clock moves on by this at every read
  int64_t timeOfDay = 9ll * 3600 * 1'000'000'000;
  int64_t slept = 0;
  std::string out, err;
  std::deque<machine::InputEvent> events;
  machine::BreakKind breakNow = machine::BreakKind::None;
  int polls = 0;
  int breakAtPoll = 0;              // a Ctrl-Break at this input poll
  int64_t breakAtMachineNanos = 0;  // a Ctrl-Break asked for once machine time reaches this
  int presents = 0;
  FakeFiles fs;
};

}  // namespace testing_support
