#pragma once
// Plays a prepared animation: the passes, the frames, their timing and the keys.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// FrameDelay for the keys "1" to "9", in TimeUnits.
inline constexpr uint16_t SPEED_KEY_DELAYS[9] = {0, 198, 396, 594, 792, 1188, 1584, 2376, 3168};

// 0 when every pass was played, FFFFh when ESC ended play.
uint16_t PlaybackLoop(Player& p);

}  // namespace play
