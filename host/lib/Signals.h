#pragma once
// SIGINT and SIGTERM become a Ctrl-Break the machine delivers at its next
// service call, so the programs' own clean-up runs.
#include "machine/Host.h"

namespace host {

void installBreakSignals();
// The signal's break, once; None when no signal came since the last call.
machine::BreakKind takeSignalBreak();
// Whether a signal's break waits to be taken (a host call cut short by it
// gives up instead of starting again).
bool signalBreakPending();
// For tests: as if the signal had arrived.
void raiseBreakForTest(machine::BreakKind kind);

}  // namespace host
