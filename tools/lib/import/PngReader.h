#pragma once
// Reads a PNG file as pack takes it: 8-bit indexed pictures as they are
// (indexes of fewer bits widened to bytes), everything else as 8-bit RGBA.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

struct PngImage {
  uint32_t width = 0, height = 0;
  bool indexed = false;
  std::vector<uint8_t> pixels;  // indexed: one index per pixel; else red, green, blue, alpha
  Palette palette{};            // indexed: the PLTE entries, black past them
  std::string error;            // empty when read
  bool ok() const { return error.empty(); }
};

PngImage readPngFile(const std::string& path);

}  // namespace tools
