#include "install/Boxes.h"

#include <optional>

#include "install/Screen.h"

namespace install {

namespace {

constexpr uint8_t TOP_LEFT = 0xC9, HORIZONTAL = 0xCD, TOP_RIGHT = 0xBB, VERTICAL = 0xBA, BOTTOM_LEFT = 0xC8,
                  BOTTOM_RIGHT = 0xBC, SPACE = ' ';
constexpr uint8_t LAST_COLUMN = 79;

// Runs of characters along a row, as PutChars writes them (the cursor moves
// right past each run), from a place the pen set itself: where the cursor
// is never has to be read back.
class Pen {
 public:
  Pen(Installer& in, uint8_t column, uint8_t row) : in_(in), column_(column), row_(row) {
    SetCursor(in_, column_, row_);
  }
  void put(uint8_t ch, uint16_t count, uint8_t attribute) {
    WriteCharacters(in_, ch, count, attribute);
    column_ = uint8_t(column_ + count);
    SetCursor(in_, column_, row_);
  }

 private:
  Installer& in_;
  uint8_t column_, row_;
};

void PutAt(Installer& in, uint8_t column, uint8_t row, uint8_t ch, uint16_t count, uint8_t attribute) {
  Pen(in, column, row).put(ch, count, attribute);
}

}  // namespace

void DrawFrame(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
  uint16_t w = uint16_t(right - left);
  uint8_t from = uint8_t(left - 1);
  auto line = [&](uint8_t row, uint8_t first, uint8_t middle, uint8_t last) {
    Pen pen(in, from, row);
    pen.put(first, 1, attribute);
    pen.put(middle, w, attribute);
    pen.put(last, 1, attribute);
  };
  line(uint8_t(top - 1), TOP_LEFT, HORIZONTAL, TOP_RIGHT);
  for (uint8_t row = top; row <= bottom; ++row) line(row, VERTICAL, SPACE, VERTICAL);
  line(uint8_t(bottom + 1), BOTTOM_LEFT, HORIZONTAL, BOTTOM_RIGHT);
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
  std::optional<Pen> pen;  // the cursor is placed at the first character shown
  for (char c : in.MessageBuffer.view()) {
    auto ch = uint8_t(c);
    if (ch < 0x20 || ch > 0x7F) continue;
    if (column > LAST_COLUMN) break;
    if (!pen) pen.emplace(in, column, row);
    pen->put(ch, 1, attribute);
    ++column;
  }
}

}  // namespace install
