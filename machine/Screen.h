#pragma once
// What the machine shows, as the host presents or records it.
#include <cstdint>

namespace machine {

class Screen {
 public:
  virtual ~Screen() = default;
  virtual bool graphics() const = 0;
  // Graphics: 640x480 indexed pixels, row after row.
  virtual const uint8_t* pixels() const = 0;
  // The DAC: 256 entries of red, green, blue, 6 bits each.
  virtual const uint8_t* dac() const = 0;
  // Text: 80x25 cells, character in the low byte and attribute in the high.
  virtual const uint16_t* cells() const = 0;
  // Text: the BIOS mode shown (3 colour, 7 monochrome) and the cell the
  // hardware cursor stands on (row x 80 + column), -1 when it is off screen.
  virtual uint8_t textMode() const { return 3; }
  virtual int cursorCell() const { return -1; }
  static constexpr int WIDTH = 640, HEIGHT = 480, COLUMNS = 80, ROWS = 25;
};

}  // namespace machine
