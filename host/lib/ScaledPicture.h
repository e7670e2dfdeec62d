#pragma once
// Draws the 640x480 indexed screen into 32-bit pixels at an integer scale,
// through a 256-entry colour table, clipped to the target.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/lib/WindowLayout.h"

namespace host {

struct PixelTarget {
  uint32_t* pixels;
  int width, height;
  size_t pitch;  // pixels from one row to the next
};

// Draws `screen` (640x480 indexes) where `picture` says; the rest of the
// target is left as it was.
void drawScaled(const uint8_t* screen, std::span<const uint32_t, 256> colours, const PictureRect& picture,
                const PixelTarget& target);

// Draws `screen` into `picture` at any size, each output pixel blended from
// the four screen pixels around it (8-bit channels of a 32-bit format).
void drawSmooth(const uint8_t* screen, std::span<const uint32_t, 256> colours, const PictureRect& picture,
                const PixelTarget& target);

}  // namespace host
