#pragma once
// The parts of a host that every front end shares: the real clock, sleeping,
// standard output and error, the file system, and Ctrl-Break from signals.
#include "host/lib/PosixFiles.h"
#include "machine/Host.h"

namespace host {

class PosixHost : public machine::Host {
 public:
  int64_t monotonicNanos() override;
  int64_t timeOfDayNanos() override;
  void sleepNanos(int64_t ns) override;
  void writeOutput(machine::OutputStream stream, std::span<const uint8_t> bytes) override;
  machine::HostFiles& files() override { return files_; }
  void present(const machine::Screen&) override {}
  void pollInput(machine::InputSink&, int64_t) override {}
  machine::BreakKind pendingBreak() override;

  // Whether the program wrote anything to its standard error: the program
  // reports every error there and nothing else (--error-status).
  bool programWroteErrors() const { return wroteErrors_; }

 private:
  PosixFiles files_;
  bool wroteErrors_ = false;
};

// The exit status of a program run as the host reports it (a host failure
// is reported by main, with its message, as 2).
int exitStatusFor(uint8_t programStatus, machine::BreakKind breakKind);

}  // namespace host
