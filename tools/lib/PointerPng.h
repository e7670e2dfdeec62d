#pragma once
// Reads an 8-bit (or smaller) indexed PNG as its palette indexes and its
// palette, for pointer shapes and script palettes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct IndexedImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;           // one index per pixel, row by row
  std::array<uint8_t, 768> palette{};    // red, green, blue of each entry, 0..255; missing entries 0
  std::string error;                     // empty when read
};

IndexedImage readIndexedPng(const std::string& path);

}  // namespace tools
