#pragma once
// The process entry of the player.
#include "machine/Machine.h"

namespace play {

// Everything between the system starting the process and its end: the
// start-up sequence, the main routine and the clean-up tables.
void ProcessEntry(machine::Machine& machine, const machine::Process& process);

}  // namespace play
