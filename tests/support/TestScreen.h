#pragma once
// A screen for host tests: pixels, DAC and mode set by the test.
#include <array>
#include <cstdint>
#include <vector>

#include "machine/Screen.h"

namespace testing_support {

class TestScreen : public machine::Screen {
 public:
  TestScreen() : pixels_(size_t(WIDTH) * HEIGHT), cells_(size_t(COLUMNS) * ROWS) {}

  bool graphics() const override { return graphics_; }
  const uint8_t* pixels() const override { return pixels_.data(); }
  const uint8_t* dac() const override { return dac_.data(); }
  const uint16_t* cells() const override { return cells_.data(); }

  void setGraphics(bool on) { graphics_ = on; }
  uint8_t& pixel(int x, int y) { return pixels_[size_t(y) * WIDTH + size_t(x)]; }
  std::vector<uint8_t>& allPixels() { return pixels_; }
  std::array<uint8_t, 768>& allDac() { return dac_; }

  // A picture in which neighbouring pixels and DAC entries all differ, with
  // every 6-bit DAC value in use.
  void fillPattern(unsigned seed) {
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) pixel(x, y) = uint8_t(x * 7 + y * 13 + seed);
    for (size_t i = 0; i < dac_.size(); ++i) dac_[i] = uint8_t((i * 5 + seed) & 0x3F);
  }

 private:
  bool graphics_ = false;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, 768> dac_{};
  std::vector<uint16_t> cells_;
};

}  // namespace testing_support
