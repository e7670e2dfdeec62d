#include "host/lib/RecordingHost.h"

namespace host {

RecordingHost::RecordingHost(std::vector<ScriptedEvent> script, std::optional<int64_t> idleLimitNanos)
    : script_(std::move(script)) {
  if (idleLimitNanos) idleLimit_.emplace(*idleLimitNanos);
}

void RecordingHost::pollInput(machine::InputSink& sink, int64_t nowNanos) {
  if (script_.deliverDue(sink, nowNanos) > 0 && idleLimit_) idleLimit_->reset();
}

machine::BreakKind RecordingHost::pendingBreak() {
  machine::BreakKind signal = PosixHost::pendingBreak();
  if (signal != machine::BreakKind::None) return signal;
  if (!failure_.empty() && !failureBreakGiven_) {
    failureBreakGiven_ = true;
    return machine::BreakKind::Terminate;
  }
  if (idleExpired_ && !idleBreakGiven_) {
    idleBreakGiven_ = true;
    return machine::BreakKind::IdleLimit;
  }
  return machine::BreakKind::None;
}

void RecordingHost::idle(int64_t nowNanos) {
  if (!idleLimit_) return;
  if (script_.timedPending()) {
    idleLimit_->reset();
    return;
  }
  if (idleLimit_->idle(nowNanos)) idleExpired_ = true;
}

void RecordingHost::mark(std::string_view event, std::string_view detail, const machine::Screen& screen) {
  if (event == "frame") script_.frameShown();
  if (idleLimit_) idleLimit_->reset();
  if (!dump_.isOpen() || !failure_.empty()) return;
  std::string error = dump_.write(event, detail, screen);
  if (!error.empty()) fail(std::move(error));
}

void RecordingHost::fail(std::string message) {
  if (failure_.empty()) failure_ = std::move(message);
}

}  // namespace host
