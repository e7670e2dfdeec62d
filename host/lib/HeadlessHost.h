#pragma once
// The host of a play run without a window: the real machine's clock and
// console, and the recorder the run uses.
#include "host/lib/PosixHost.h"
#include "host/lib/Recorder.h"

namespace host {

class HeadlessHost : public PosixHost {
 public:
  explicit HeadlessHost(Recorder& recorder) : recorder_(recorder) {}

  void pollInput(machine::InputSink& sink, int64_t nowNanos) override { recorder_.pollInput(sink, nowNanos); }
  // A signal first, then what the recorder asks for.
  machine::BreakKind pendingBreak() override;
  void idle(int64_t nowNanos) override { recorder_.idle(nowNanos); }
  void mark(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen) override {
    recorder_.mark(event, detail, screen);
  }

 private:
  Recorder& recorder_;
};

}  // namespace host
