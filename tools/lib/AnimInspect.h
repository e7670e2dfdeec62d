#pragma once
// What a file is, and its pictures as play shows them.
#include <cstdint>
#include <span>
#include <string>

#include "tools/lib/AnimReader.h"

namespace tools {

// Empty for an animation file of this format; otherwise what the file is
// instead ("a script file, not an animation", "a standard FLC file, ...").
std::string fileKindProblem(std::span<const uint8_t> file);

// The file read as a single play shows it: from a black rectangle, every
// palette entry black until a colour chunk sets it.
AnimReading readAsPlayed(std::span<const uint8_t> file, const KeepShown& keep = {});

// The frame as the screen shows it at normal brightness: the same picture,
// each palette component as the DAC reproduces it (its top six bits,
// expanded again to eight).
AnimFrame shownFrame(const AnimFrame& frame);

}  // namespace tools
