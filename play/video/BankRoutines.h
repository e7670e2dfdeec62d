#pragma once
// One routine per adapter family that maps a 64 KB bank into the window at
// A000 through that family's registers. Each ends by enabling interrupts.
#include <cstdint>

#include "play/core/Player.h"
#include "play/core/VideoState.h"

namespace play {

void RunBankRoutine(Player& p, BankRoutine routine, uint8_t bank);

}  // namespace play
