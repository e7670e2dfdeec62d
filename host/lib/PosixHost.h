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

 private:
  PosixFiles files_;
};

// The exit status of a program run as the host reports it.
int exitStatusFor(uint8_t programStatus, machine::BreakKind breakKind);

}  // namespace host
