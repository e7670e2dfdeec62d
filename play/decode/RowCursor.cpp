#include "play/decode/RowCursor.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "play/video/Bank.h"

namespace play {

void RowCursor::refreshWindow() { window_ = p_.machine.vga.writeWindow(); }

void RowCursor::selectNextBank() {
  SelectBank(p_, uint8_t(p_.state.CurrentBank + 1));
  refreshWindow();
}

void RowCursor::start(uint32_t row) {
  row_ = row;
  uint32_t linear = (row + place_.originY) * SCREEN_WIDTH;
  SelectBank(p_, uint8_t(linear >> 16));
  refreshWindow();
  p_.state.decode.BankAdvanced = 0;
  rowStart_ = (linear & 0xFFFF) + place_.originX;
  if (rowStart_ >= BANK_BYTES) {
    rowStart_ -= BANK_BYTES;
    selectNextBank();
  }
  beginLine();
}

void RowCursor::nextRow() {
  ++row_;
  rowStart_ += SCREEN_WIDTH;
  if (rowStart_ >= BANK_BYTES) {
    rowStart_ -= BANK_BYTES;
    uint8_t& advanced = p_.state.decode.BankAdvanced;
    if (advanced)
      advanced = 0;
    else
      selectNextBank();
  }
  beginLine();
}

void RowCursor::moveDown(uint32_t lines) {
  row_ += lines;
  uint32_t sum = rowStart_ + lines * SCREEN_WIDTH;
  rowStart_ = sum & 0xFFFF;
  if (uint32_t passed = sum >> 16) {
    SelectBank(p_, uint8_t(p_.state.CurrentBank + passed));
    refreshWindow();
  }
  beginLine();
}

void RowCursor::fillRows(uint8_t value, uint32_t rows) {
  if (place_.shownWidth != SCREEN_WIDTH) {
    // A row that ends before its bank does is one memset; only the few
    // that reach a bank end take the span's split.
    uint32_t shown = place_.shownWidth;
    for (uint32_t y = 0; y < rows; ++y) {
      if (rowStart_ + shown < BANK_BYTES)
        std::memset(window_ + rowStart_, value, shown);
      else
        fill(value, place_.width);
      nextRow();
    }
    return;
  }
  // Row by row, a bank is selected as soon as a row's writes reach its end
  // (BankAdvanced set, then cleared by the next row's start); the next row
  // starts where the last one ended.
  uint64_t left = uint64_t(rows) * SCREEN_WIDTH;
  uint32_t at = rowStart_;
  bool advanced = false;
  while (left > 0) {
    uint32_t k = uint32_t(std::min<uint64_t>(left, BANK_BYTES - at));
    std::memset(window_ + at, value, k);
    at += k;
    left -= k;
    if (at == BANK_BYTES) {
      selectNextBank();
      advanced = true;
      at = 0;
    }
  }
  if (advanced) p_.state.decode.BankAdvanced = 0;
  row_ += rows;
  rowStart_ = at;
  beginLine();
}

}  // namespace play
