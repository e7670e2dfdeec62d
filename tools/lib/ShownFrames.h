#pragma once
// The frames of an animation file as play shows them, and the same on the
// whole 640x480 screen, as its dumps hold it.
#include <span>
#include <vector>

#include "tools/lib/AnimReader.h"

namespace tools {

// Frames 1 to `frames` of a sound reading (the ring frame left out), each
// palette as the screen shows it.
std::vector<AnimFrame> shownFrames(const AnimReading& reading);

// The picture centred on a black 640x480 screen, as play places it.
Picture onScreen(const Picture& picture);

}  // namespace tools
