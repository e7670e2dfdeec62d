#pragma once
// Encodes an 8-bit indexed picture with a 256-colour palette (or a
// true-colour one) as a PNG in memory.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

// `pixels` holds `height` rows of `width` palette indexes; `palette` 256 x
// red, green, blue. Returns an error text, empty when `out` holds the file.
std::string encodeIndexedPng(const uint8_t* pixels, int width, int height, std::span<const uint8_t, 768> palette,
                             std::vector<uint8_t>& out);

// `pixels`: `height` rows of `width` red, green, blue triples.
std::string encodeRgbPng(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out);

}  // namespace tools
