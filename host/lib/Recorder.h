#pragma once
// What a play run records and keeps count of, window or not: scripted
// input, the dump of every dump event, the limits that end a run (idle,
// frames, machine seconds), and a host failure that happens while the
// program runs. The hosts (HeadlessHost, SdlHost) use one and ask it for
// the break it wants delivered.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/FrameDump.h"
#include "host/lib/IdleLimit.h"
#include "host/lib/ScriptedInput.h"
#include "machine/Host.h"

namespace host {

struct RunLimits {
  // The run ends as a Ctrl-Break (BreakKind::IdleLimit) once the program has
  // polled for input in vain for that long. The time counts only while no
  // "at" event is still to come: "frame" events wait for frames, and a frame
  // shown resets the count anyway.
  std::optional<int64_t> idleNanos;
  // The run ends (BreakKind::RunLimit) after this many frame events, or once
  // machine time reaches this.
  std::optional<uint64_t> frames;
  std::optional<int64_t> durationNanos;
};

class Recorder {
 public:
  explicit Recorder(std::vector<ScriptedEvent> script = {}, RunLimits limits = {});

  // --dump=DIR; returns an error text, empty when ready.
  std::string startDump(const std::string& dir) { return dump_.open(dir); }

  // Delivers the scripted events due at machine time `nowNanos`.
  void pollInput(machine::InputSink& sink, int64_t nowNanos);
  // The program polled for input and found none.
  void idle(int64_t nowNanos);
  void mark(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen);
  // The break the recorder wants delivered, each kind once: a host failure
  // first, then the idle limit, then a run limit.
  machine::BreakKind pendingBreak();

  // A failure of the host during the run ("cannot write ..."), the first
  // kept. The machine is asked to end the program (BreakKind::HostFailure,
  // once), so its clean-up runs; main then reports it and exits with 2.
  void fail(std::string message);
  const std::string& failure() const { return failure_; }

  // Whether scripted input is still to come.
  bool scriptedInputLeft() const { return !script_.usedUp(); }
  uint64_t framesShown() const { return script_.framesShown(); }
  unsigned dumpsWritten() const { return dump_.written(); }

 private:
  void checkDuration(int64_t nowNanos);

  ScriptedInput script_;
  std::optional<IdleLimit> idleLimit_;
  RunLimits limits_;
  FrameDump dump_;
  std::string failure_;
  bool failureBreakGiven_ = false;
  bool idleExpired_ = false, idleBreakGiven_ = false;
  bool runExpired_ = false, runBreakGiven_ = false;
};

}  // namespace host
