#pragma once
// Makes the final clean-up run however the system ends the process.
#include "play/core/Player.h"

namespace play {

void InstallTerminateHook(Player& p);
void RemoveTerminateHook(Player& p);

}  // namespace play
