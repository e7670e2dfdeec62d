#pragma once
// Writes frames as an animated GIF that loops for ever: a global colour
// table from the first frame, a local one for any frame whose palette
// differs, and after the first frame only the rectangle that changed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

struct GifWritten {
  std::vector<uint8_t> file;
  std::string error;
  bool ok() const { return error.empty(); }
};

// `delayMs` per frame, kept in the GIF's hundredths of a second (rounded,
// at least 1).
GifWritten encodeGif(std::span<const AnimFrame> frames, unsigned delayMs);

}  // namespace tools
