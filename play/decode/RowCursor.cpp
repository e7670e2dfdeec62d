#include "play/decode/RowCursor.h"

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

}  // namespace play
