#pragma once
// The process entry of the player.
#include "play/core/Player.h"

namespace play {

// Steps 2 and 3 of start-up: keep only the program image (the rest of
// conventional memory is the store's) and start the state record afresh.
void PrepareImage(Player& p);

// Everything between the system starting the process and its end: the
// start-up sequence, the main routine and the clean-up tables.
void ProcessEntry(machine::Machine& machine, const machine::Process& process);

}  // namespace play
