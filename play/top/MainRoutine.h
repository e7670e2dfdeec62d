#pragma once
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// The value of an option: 0-65535, or failure with its text.
bool ParseNumber(Player& p, const char* text, uint16_t& value);
// Reads the argument list, applies the options, maps the file and plays it.
void MainRoutine(Player& p);

}  // namespace play
