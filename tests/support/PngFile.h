#pragma once
// Reads a PNG back as libpng stores it, without conversions, for tests that
// check what the host wrote.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngContents {
  std::string error;  // empty when read
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<uint8_t> pixels;   // rows as stored (one byte per pixel for 8-bit indexed)
  std::vector<uint8_t> palette;  // red, green, blue per PLTE entry
};

PngContents readPng(const std::string& path);

}  // namespace testing_support
