#pragma once
// Synthetic picture sequences for tests, benchmarks and seed files: the same
// seed gives the same pictures on every platform.
#include <cstdint>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

// Every pixel an independent random index: nothing to compress.
Picture noisePicture(uint16_t width, uint16_t height, uint32_t seed);

// Flat-coloured shapes with outlines moving over a banded background, seen
// through a fixed palette of colour ramps: what hand-drawn animation looks like.
std::vector<AnimFrame> cartoonFrames(uint16_t width, uint16_t height, unsigned count, uint32_t seed);

// A smooth moving shade pattern, ordered-dithered between neighbouring
// palette entries, with a palette that shifts a little from frame to frame:
// rendered or digitised material.
std::vector<AnimFrame> ditheredFrames(uint16_t width, uint16_t height, unsigned count, uint32_t seed);

// A palette of random colours.
Palette randomPalette(uint32_t seed);

}  // namespace tools
