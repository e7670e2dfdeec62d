#pragma once
// Reads an animated GIF as the frames a viewer shows: each image drawn over
// what the last left (transparent pixels keep it), through its local colour
// table or the global one, then disposed of as its graphics control block
// says (left, restored to the background colour, or restored to what was
// there before it).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/lib/import/Quantiser.h"

namespace tools {

struct GifReading {
  std::vector<RgbaPicture> frames;  // the logical screen after each image
  std::vector<unsigned> delaysMs;   // each image's delay
  std::string error;
  bool ok() const { return error.empty(); }
};

bool isGif(std::span<const uint8_t> file);
GifReading readGif(std::span<const uint8_t> file);

}  // namespace tools
