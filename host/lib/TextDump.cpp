/*
 * Turns a text screen into plain text, with the characters in one grid and their attributes in a
 * second.
 */
#include "host/lib/TextDump.h"

#include "host/lib/CodePage437.h"

namespace host {

std::string textDump(const machine::Screen& screen, unsigned readNumber) {
  using machine::Screen;
  std::string out = "=== read " + std::to_string(readNumber) + " mode " + std::to_string(screen.textMode()) + " ===\n";
  const uint16_t* cells = screen.cells();
  for (int row = 0; row < Screen::ROWS; ++row) {
    for (int col = 0; col < Screen::COLUMNS; ++col) appendUtf8(out, unicodeOf437(uint8_t(cells[row * Screen::COLUMNS + col])));
    out += '\n';
  }
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (int row = 0; row < Screen::ROWS; ++row) {
    for (int col = 0; col < Screen::COLUMNS; ++col) {
      // The first grid used the low byte of the same cell: 0x0741 gives "A" there and "07" here.
      uint8_t attribute = uint8_t(cells[row * Screen::COLUMNS + col] >> 8);
      out += HEX[attribute >> 4];
      out += HEX[attribute & 15];
    }
    out += '\n';
  }
  return out;
}

}  // namespace host
