#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT become a Ctrl-Break the machine
// delivers at its next service call, so the programs' own clean-up runs;
// SIGPIPE and SIGXFSZ are ignored, so a write to a closed pipe or past the
// file size limit fails instead of ending the process. The handlers do not restart system calls: a host call cut
// short by one of these signals gives up (see signalBreakPending).
#include "machine/Host.h"

namespace host {

// Safe to call more than once; the first call should come before anything
// else the process does (a signal before it takes the default action).
void installBreakSignals();
// installBreakSignals as an entry of a program's pre-initialisation array,
// which runs before the start-up code of every library (SDL, PulseAudio,
// dbus, ncurses) and of the program's own statics. A main installs it with
//   __attribute__((section(".preinit_array"), used)) auto* const early = host::installBreakSignalsAtStart;
// A signal that comes while the host starts is then held, and ends the
// program at its first service.
void installBreakSignalsAtStart(int argc, char** argv, char** envp);
// The signal's break, once; None when no signal came since the last call.
machine::BreakKind takeSignalBreak();
// Whether a signal's break waits to be taken (a host call cut short by it
// gives up instead of starting again).
bool signalBreakPending();
// For tests: as if the signal had arrived.
void raiseBreakForTest(machine::BreakKind kind);

}  // namespace host
