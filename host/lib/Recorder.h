#pragma once
// The host of a play run without a window (and the base of the window's):
// scripted input, the dump of every dump event, the idle limit, and the
// reporting of a host failure that happens while the program runs.
#include <optional>
#include <string>
#include <vector>

#include "host/lib/FrameDump.h"
#include "host/lib/IdleLimit.h"
#include "host/lib/PosixHost.h"
#include "host/lib/ScriptedInput.h"

namespace host {

class RecordingHost : public PosixHost {
 public:
  // With an idle limit, the run ends as a Ctrl-Break (BreakKind::IdleLimit)
  // once the program has polled for input in vain for that long. The time
  // counts only while no "at" event is still to come: "frame" events wait
  // for frames, and a frame shown resets the count anyway.
  RecordingHost(std::vector<ScriptedEvent> script, std::optional<int64_t> idleLimitNanos);

  // --dump=DIR; returns an error text, empty when ready.
  std::string startDump(const std::string& dir) { return dump_.open(dir); }

  void pollInput(machine::InputSink& sink, int64_t nowNanos) override;
  machine::BreakKind pendingBreak() override;
  void idle(int64_t nowNanos) override;
  void mark(std::string_view event, std::string_view detail, const machine::Screen& screen) override;

  // A failure of the host during the run ("cannot write ..."). The machine
  // is asked to end the program as by Ctrl-Break (BreakKind::Terminate, once),
  // so its clean-up runs; main then reports the failure and exits with 2.
  const std::string& failure() const { return failure_; }

  uint64_t framesShown() const { return script_.framesShown(); }
  unsigned dumpsWritten() const { return dump_.written(); }

 protected:
  // Keeps the first failure.
  void fail(std::string message);

 private:
  ScriptedInput script_;
  std::optional<IdleLimit> idleLimit_;
  FrameDump dump_;
  std::string failure_;
  bool failureBreakGiven_ = false;
  bool idleExpired_ = false, idleBreakGiven_ = false;
};

}  // namespace host
