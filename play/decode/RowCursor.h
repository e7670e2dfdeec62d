#pragma once
// The row cursor of the screen decoders: the window offset of the current
// row's start (animation column 0) with CurrentBank showing that row's bank.
// Spans along a row are split where they reach the end of the bank, which
// selects the next bank and sets BankAdvanced; the next row's start then
// knows the window has already moved on.
//
// Spans are given in animation columns from the row start. The part of a
// span right of the shown columns (Placement) is dropped and moves nothing,
// so damaged packets never write past the rectangle or the screen.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "play/core/Player.h"
#include "play/decode/Placement.h"

namespace play {

class RowCursor {
 public:
  // Keeps its own copy of the placement: a caller may pass a temporary.
  RowCursor(Player& p, const Placement& place) : p_(p), place_(place) {}

  // Places the cursor at the start of animation row `row` (a shown row).
  void start(uint32_t row);
  // To the start of the row below.
  void nextRow();
  // `lines` rows further down in one step, selecting CurrentBank plus the
  // number of bank ends passed.
  void moveDown(uint32_t lines);
  uint32_t row() const { return row_; }

  // The whole 640 bytes from the row start lie in the bank showing: spans of
  // the row may be written at rowPointer() without bank tests.
  bool rowInOneBank() const { return rowStart_ + SCREEN_WIDTH < BANK_BYTES; }
  uint8_t* rowPointer() const { return window_ + rowStart_; }

  // Spans from the write position, which starts at the row start.
  void skip(uint32_t n) {
    span(n, [](uint8_t*, uint32_t, uint32_t) {});
  }
  void copy(const uint8_t* from, uint32_t n) {
    span(n, [from](uint8_t* to, uint32_t first, uint32_t k) { std::memcpy(to, from + first, k); });
  }
  void fill(uint8_t value, uint32_t n) {
    span(n, [value](uint8_t* to, uint32_t, uint32_t k) { std::memset(to, value, k); });
  }
  // `rows` rows of `value` from the start of the current row, leaving the
  // cursor, CurrentBank and BankAdvanced as that many fill(value, width) and
  // nextRow() would. Rows as wide as the screen lie end to end in display
  // memory: they are filled a bank's stretch at a time, one memset per bank
  // instead of one per row.
  void fillRows(uint8_t value, uint32_t rows);
  // `count` copies of a word, low byte first; a split may fall between its bytes.
  void fillWords(uint16_t word, uint32_t count) {
    span(2 * count, [word](uint8_t* to, uint32_t first, uint32_t k) {
      uint8_t pair[2] = {uint8_t(word), uint8_t(word >> 8)};
      for (uint32_t i = 0; i < k; ++i) to[i] = pair[(first + i) & 1];
    });
  }

 private:
  void selectNextBank();
  void refreshWindow();
  void beginLine() {
    column_ = 0;
    at_ = rowStart_;
  }

  template <class Put>
  void span(uint32_t n, Put put) {
    uint32_t from = column_;
    column_ += n;
    if (from >= place_.shownWidth) return;
    uint32_t k = std::min(column_, place_.shownWidth) - from;
    if (at_ + k < BANK_BYTES) {
      put(window_ + at_, 0, k);
      at_ += k;
      return;
    }
    uint32_t first = BANK_BYTES - at_;
    put(window_ + at_, 0, first);
    selectNextBank();
    p_.state.decode.BankAdvanced = 1;
    put(window_, first, k - first);
    at_ = k - first;
  }

  Player& p_;
  const Placement place_;
  uint8_t* window_ = nullptr;
  uint32_t row_ = 0;
  uint32_t rowStart_ = 0;  // window offset, below BANK_BYTES
  uint32_t at_ = 0;        // write position, window offset
  uint32_t column_ = 0;    // write position, animation column
};

}  // namespace play
