#pragma once
// The process entry of the player.
#include <functional>

#include "play/core/Player.h"

namespace play {

// Steps 2 and 3 of start-up: keep only the program image (the rest of
// conventional memory is the store's) and start the state record afresh.
void PrepareImage(Player& p);

// Everything between the system starting the process and its end: the
// start-up sequence (image, state, arguments, InitRoutines), `main`, then
// ExitRoutines, FinalRoutines and the exit with status 0.
void RunPlayer(machine::Machine& machine, const machine::Process& process, const std::function<void(Player&)>& main);

// The process entry: RunPlayer with the main routine.
void ProcessEntry(machine::Machine& machine, const machine::Process& process);

}  // namespace play
