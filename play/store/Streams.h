#pragma once
// Buffered streams over system file handles, and the direct (unbuffered) path.
#include <cstdint>
#include <span>

#include "play/core/Player.h"

namespace play {

// The direct path of StreamWrite: one system write of the bytes to a handle.
// Console output (banner, usage, errors) goes this way.
bool WriteDirect(Player& p, uint16_t handle, std::span<const uint8_t> bytes);

}  // namespace play
