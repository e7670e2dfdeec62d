#pragma once
#include "play/core/Player.h"

namespace play {

// The InitRoutines entry: the banner, with the system's "$"-ended text output.
void PrintBanner(Player& p);
// The usage text on standard output.
void PrintUsage(Player& p);

}  // namespace play
