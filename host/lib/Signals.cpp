#include "host/lib/Signals.h"

#include <csignal>

namespace host {

namespace {
volatile std::sig_atomic_t pendingSignal = 0;

void onSignal(int sig) { pendingSignal = sig; }
}  // namespace

void installBreakSignals() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

machine::BreakKind takeSignalBreak() {
  int sig = pendingSignal;
  if (sig == 0) return machine::BreakKind::None;
  pendingSignal = 0;
  return sig == SIGTERM ? machine::BreakKind::Terminate : machine::BreakKind::Interrupt;
}

bool signalBreakPending() { return pendingSignal != 0; }

void raiseBreakForTest(machine::BreakKind kind) {
  pendingSignal = kind == machine::BreakKind::Terminate ? SIGTERM : SIGINT;
}

}  // namespace host
