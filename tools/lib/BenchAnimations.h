#pragma once
// Long full-screen animations for measuring playback speed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

// "delta": a still picture of which each frame changes 10 to 30% of the
// pixels (moving bands). "dithered": a new dithered full-screen picture every
// frame. Empty for another kind.
std::vector<AnimFrame> benchFrames(std::string_view kind, unsigned count);

}  // namespace tools
