#pragma once
// Turns true-colour pictures into indexed frames of at most 256 colours.
//
// When all the colours of the pictures (of each picture, with a palette per
// frame) fit in 256 entries they are kept exactly; otherwise libimagequant
// chooses the palette, with the colours the screen can show (six bits per
// component) in mind. Alpha is composed over black: the format has no
// transparency. With a palette per frame, colours a frame shares with the
// one before keep their entries.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

struct RgbaPicture {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // red, green, blue, alpha per pixel, row 0 first
};

enum class PaletteChoice { Shared, PerFrame };
enum class Dithering { None, FloydSteinberg };

struct QuantiseOptions {
  PaletteChoice palette = PaletteChoice::Shared;
  Dithering dither = Dithering::None;
};

// Gives picture `index` (0 to count - 1) or an error text. It is asked for
// each picture up to twice, so that a long sequence need not be held in
// true colour.
using RgbaLoader = std::function<std::string(size_t index, RgbaPicture& out)>;

struct Quantised {
  std::vector<AnimFrame> frames;
  std::string error;
  bool ok() const { return error.empty(); }
};

Quantised quantise(size_t count, const RgbaLoader& load, const QuantiseOptions& options);

}  // namespace tools
