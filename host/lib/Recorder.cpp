/*
 * Turns the polls, idle reports and marks of a run into flags, which pendingBreak hands out as
 * breaks. pollInput and idle both check the machine time limit, while mark counts frames and
 * writes the dump. A dump that cannot be written goes through fail, and from then on no more is
 * dumped. Delivered input and marks restart the idle count.
 */
#include "host/lib/Recorder.h"

namespace host {

Recorder::Recorder(std::vector<ScriptedEvent> script, RunLimits limits) : script_(std::move(script)), limits_(limits) {
  if (limits.idleNanos) idleLimit_.emplace(*limits.idleNanos);
}

void Recorder::pollInput(machine::InputSink& sink, int64_t nowNanos) {
  checkDuration(nowNanos);
  if (script_.deliverDue(sink, nowNanos) > 0 && idleLimit_) idleLimit_->reset();
}

// An expired flag stays set for good, so a second flag records that its break was given. Kinds due
// together come out one per call.
machine::BreakKind Recorder::pendingBreak() {
  auto once = [](bool due, bool& given) {
    if (!due || given) return false;
    given = true;
    return true;
  };
  if (once(!failure_.empty(), failureBreakGiven_)) return machine::BreakKind::HostFailure;
  if (once(idleExpired_, idleBreakGiven_)) return machine::BreakKind::IdleLimit;
  if (once(runExpired_, runBreakGiven_)) return machine::BreakKind::RunLimit;
  return machine::BreakKind::None;
}

void Recorder::idle(int64_t nowNanos) {
  checkDuration(nowNanos);
  if (!idleLimit_) return;
  if (script_.timedPending()) {
    idleLimit_->reset();
    return;
  }
  if (idleLimit_->idle(nowNanos)) idleExpired_ = true;
}

void Recorder::checkDuration(int64_t nowNanos) {
  if (limits_.durationNanos && nowNanos >= *limits_.durationNanos) runExpired_ = true;
}

void Recorder::mark(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen) {
  if (event == machine::MarkEvent::Frame) {
    script_.frameShown();
    // frameShown has already counted this frame: with a limit of 3, the third Frame mark sets the
    // flag.
    if (limits_.frames && script_.framesShown() >= *limits_.frames) runExpired_ = true;
  }
  if (idleLimit_) idleLimit_->reset();
  if (!dump_.isOpen() || !failure_.empty()) return;
  std::string error = dump_.write(event, detail, screen);
  if (!error.empty()) fail(std::move(error));
}

void Recorder::fail(std::string message) {
  if (failure_.empty()) failure_ = std::move(message);
}

}  // namespace host
