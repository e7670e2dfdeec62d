#pragma once
// Indexed pictures and their palettes, as the authoring tools handle them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "play/decode/AnimFormat.h"

namespace tools {

// One palette entry, each component 0..255 as a colour chunk stores it (the
// VGA shows the top six bits of each).
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, play::PALETTE_ENTRIES>;

// width x height pixels, one palette index each, row 0 first.
struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;

  Picture() = default;
  Picture(uint16_t w, uint16_t h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}

  uint8_t at(unsigned x, unsigned y) const { return pixels[size_t(y) * width + x]; }
  uint8_t& at(unsigned x, unsigned y) { return pixels[size_t(y) * width + x]; }
  std::span<const uint8_t> row(unsigned y) const { return {pixels.data() + size_t(y) * width, width}; }
  std::span<uint8_t> row(unsigned y) { return {pixels.data() + size_t(y) * width, width}; }
  bool isBlack() const;

  friend bool operator==(const Picture&, const Picture&) = default;
};

inline bool Picture::isBlack() const {
  for (uint8_t p : pixels)
    if (p != 0) return false;
  return true;
}

// What a frame shows: the picture and the palette it is seen through.
struct AnimFrame {
  Picture picture;
  Palette palette{};
  friend bool operator==(const AnimFrame&, const AnimFrame&) = default;
};

}  // namespace tools
