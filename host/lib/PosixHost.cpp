/*
 * Gives the machine its clocks, sleep, console output and break requests from POSIX calls, and
 * turns the way a run ended into an exit status. Sleeping and writing carry on after a signal
 * unless it asks for a break; then they return early, so that the break can be seen.
 */
#include "host/lib/PosixHost.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "host/lib/Signals.h"

namespace host {

int64_t PosixHost::monotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t PosixHost::timeOfDayNanos() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  tm local;
  localtime_r(&secs, &local);
  // Built from the local clock reading, not from elapsed time: 01:00:05 gives 3605 s.
  int64_t sinceMidnight = int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
  return sinceMidnight * 1'000'000'000 + ts.tv_nsec;
}

void PosixHost::sleepNanos(int64_t ns) {
  if (ns <= 0) return;
  timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  // nanosleep puts the time left back into `ts`, so each round sleeps only the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR && !signalBreakPending()) {
  }
}

void PosixHost::writeOutput(machine::OutputStream stream, std::span<const uint8_t> bytes) {
  int fd = stream == machine::OutputStream::Stdout ? STDOUT_FILENO : STDERR_FILENO;
  // Set even if the write then fails.
  if (fd == STDERR_FILENO && !bytes.empty()) wroteErrors_ = true;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR && !signalBreakPending()) continue;
    if (n <= 0) return;  // a closed pipe: the program goes on, as DOS's console would
    done += size_t(n);
  }
}

machine::BreakKind PosixHost::pendingBreak() { return takeSignalBreak(); }

int exitStatusFor(uint8_t programStatus, machine::BreakKind breakKind) {
  // Signals give 128 plus their number, as shells do: SIGINT is 2, hence 130. Any break outranks
  // the program's own status.
  switch (breakKind) {
    case machine::BreakKind::Interrupt: return 130;
    case machine::BreakKind::Terminate: return 143;
    case machine::BreakKind::Hangup: return 129;
    case machine::BreakKind::Quit: return 131;
    case machine::BreakKind::WindowClosed: return 0;
    case machine::BreakKind::IdleLimit:
    case machine::BreakKind::RunLimit: return 124;
    case machine::BreakKind::HostFailure: return 2;
    case machine::BreakKind::None: break;
  }
  return programStatus;
}

}  // namespace host
