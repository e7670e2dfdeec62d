#pragma once
#include <cstdint>

#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t PLAY_ESCAPED = 0xFFFF;

// Plays CurrentFile: a script goes to the interpreter, an animation to the
// playback loop. Gives 0 when all passes played, FFFFh on ESC, and another
// value after one of its own errors (already printed).
uint16_t PlayFile(Player& p);

// The frame delay in TimeUnits for a header speed in milliseconds, or for
// -s given in units of 14 ms.
uint32_t StartDelay(uint16_t headerSpeedMs, bool speedGiven, uint16_t speedValue);

}  // namespace play
