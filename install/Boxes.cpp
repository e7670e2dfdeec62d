#include "install/Boxes.h"

#include "install/Screen.h"

namespace install {

namespace {

constexpr uint8_t TOP_LEFT = 0xC9, HORIZONTAL = 0xCD, TOP_RIGHT = 0xBB, VERTICAL = 0xBA, BOTTOM_LEFT = 0xC8,
                  BOTTOM_RIGHT = 0xBC, SPACE = ' ';
constexpr uint8_t LAST_COLUMN = 79;

void PutAt(Installer& in, uint8_t column, uint8_t row, uint8_t ch, uint16_t count, uint8_t attribute) {
  SetCursor(in, column, row);
  PutChars(in, ch, count, attribute);
}

}  // namespace

void DrawFrame(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
  uint16_t w = uint16_t(right - left);
  uint8_t from = uint8_t(left - 1);
  PutAt(in, from, uint8_t(top - 1), TOP_LEFT, 1, attribute);
  PutChars(in, HORIZONTAL, w, attribute);
  PutChars(in, TOP_RIGHT, 1, attribute);
  for (uint8_t row = top; row <= bottom; ++row) {
    PutAt(in, from, row, VERTICAL, 1, attribute);
    PutChars(in, SPACE, w, attribute);
    PutChars(in, VERTICAL, 1, attribute);
  }
  PutAt(in, from, uint8_t(bottom + 1), BOTTOM_LEFT, 1, attribute);
  PutChars(in, HORIZONTAL, w, attribute);
  PutChars(in, BOTTOM_RIGHT, 1, attribute);
  SetCursor(in, left, top);
}

void DrawShadowBox(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
  DrawFrame(in, left, top, right, bottom, attribute);
  for (uint8_t row = top; row <= bottom + 1; ++row) PutAt(in, uint8_t(right + 1), row, SPACE, 2, ATTR_SHADOW);
  PutAt(in, left, uint8_t(bottom + 2), SPACE, uint16_t(right - left + 3), ATTR_SHADOW);
  SetCursor(in, left, top);
}

void EraseShadowBox(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
  // The frame's rows, two columns wider for the shadow, then the shadow's row.
  for (int row = top - 1; row <= bottom + 1; ++row) {
    uint16_t width = uint16_t(right - left + 2 + (row >= top ? 2 : 0));
    PutAt(in, uint8_t(left - 1), uint8_t(row), SPACE, width, attribute);
  }
  PutAt(in, left, uint8_t(bottom + 2), SPACE, uint16_t(right - left + 3), attribute);
}

void WriteText(Installer& in, uint8_t column, uint8_t row, uint8_t attribute) {
  // Each character at the cursor, which then moves right by one: the text
  // places the cursor itself, so it never has to read it back.
  bool placed = false;
  for (char c : in.MessageBuffer.view()) {
    auto ch = uint8_t(c);
    if (ch < 0x20 || ch > 0x7F) continue;
    if (column > LAST_COLUMN) break;
    if (!placed) SetCursor(in, column, row);
    placed = true;
    WriteCharacters(in, ch, 1, attribute);
    SetCursor(in, ++column, row);
  }
}

}  // namespace install
