#include "host/lib/Signals.h"

#include <csignal>

namespace host {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void onSignal(int sig) { pendingSignal = sig; }

struct SignalBreak {
  int signal;
  machine::BreakKind kind;
};
constexpr SignalBreak BREAKS[] = {
    {SIGINT, machine::BreakKind::Interrupt},
    {SIGTERM, machine::BreakKind::Terminate},
    {SIGHUP, machine::BreakKind::Hangup},  // the terminal went away
    {SIGQUIT, machine::BreakKind::Quit},
};

}  // namespace

void installBreakSignals() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR and the break is seen
  for (const SignalBreak& b : BREAKS) sigaction(b.signal, &sa, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // Past a file size limit (ulimit -f) a write then fails with EFBIG, as on a
  // full disk, and the partial file is dealt with; the signal would end the
  // process with the file cut short and, in a terminal, the screen left drawn.
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void installBreakSignalsAtStart(int, char**, char**) { installBreakSignals(); }

machine::BreakKind takeSignalBreak() {
  int sig = pendingSignal;
  if (sig == 0) return machine::BreakKind::None;
  pendingSignal = 0;
  for (const SignalBreak& b : BREAKS)
    if (b.signal == sig) return b.kind;
  return machine::BreakKind::Interrupt;
}

bool signalBreakPending() { return pendingSignal != 0; }

void raiseBreakForTest(machine::BreakKind kind) {
  for (const SignalBreak& b : BREAKS)
    if (b.kind == kind) pendingSignal = b.signal;
}

}  // namespace host
