#pragma once
// The fixed tables through which start-up and clean-up are attached.
#include <span>

#include "play/core/Player.h"

namespace play {

using Routine = void (*)(Player&);

void RunRoutines(Player& p, std::span<const Routine> table);

std::span<const Routine> InitRoutines();
std::span<const Routine> ExitRoutines();
std::span<const Routine> FinalRoutines();

}  // namespace play
