#pragma once
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// Runs the script file that PlayFile found; gives the interpreter's result.
uint16_t PlayScript(Player& p);

}  // namespace play
