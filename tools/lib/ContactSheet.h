#pragma once
// A contact sheet: frames side by side in rows, each reduced to at most 160
// pixels across and labelled with its frame number, so that an animator sees
// a file at a glance. True colour, since the frames may have different
// palettes.
#include <cstdint>
#include <span>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

struct SheetPicture {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel
};

// `frames[i]` is frame number `numbers[i]`.
SheetPicture contactSheet(std::span<const AnimFrame> frames, std::span<const unsigned> numbers, unsigned columns);

}  // namespace tools
