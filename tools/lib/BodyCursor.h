#pragma once
// Bounds-checked reading of a chunk body and writing into one picture row,
// shared by the decoders of this format and of standard FLI/FLC files.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "tools/lib/BodyDecoders.h"
#include "tools/lib/Picture.h"

namespace tools {

// Reads a body front to back; the first failure is kept and every later read
// gives 0, so a decoder can check once per packet.
class BodyCursor {
 public:
  explicit BodyCursor(std::span<const uint8_t> body) : body_(body) {}

  uint8_t byte() { return take(1) ? body_[pos_ - 1] : 0; }
  int8_t signedByte() { return int8_t(byte()); }
  uint16_t word() { return take(2) ? uint16_t(body_[pos_ - 2] | (body_[pos_ - 1] << 8)) : 0; }
  std::span<const uint8_t> bytes(size_t n) { return take(n) ? body_.subspan(pos_ - n, n) : std::span<const uint8_t>{}; }

  void fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
  }
  bool failed() const { return !error_.empty(); }
  BodyRead result() const { return {pos_, error_}; }

 private:
  bool take(size_t n) {
    if (failed()) return false;
    if (body_.size() - pos_ < n) {
      fail("body ends early");
      return false;
    }
    pos_ += n;
    return true;
  }

  std::span<const uint8_t> body_;
  size_t pos_ = 0;
  std::string error_;
};

// Writes into one row, refusing any pixel outside it.
class RowWriter {
 public:
  RowWriter(Picture& picture, unsigned y, BodyCursor& in) : row_(picture.row(y)), y_(y), in_(in) {}

  size_t column() const { return column_; }
  void skip(size_t n) {
    if (fits(n)) column_ += n;
  }
  void copy(std::span<const uint8_t> pixels) {
    if (in_.failed() || !fits(pixels.size())) return;
    std::copy(pixels.begin(), pixels.end(), row_.begin() + column_);
    column_ += pixels.size();
  }
  void fill(size_t n, std::span<const uint8_t> pattern) {
    if (in_.failed() || !fits(n * pattern.size())) return;
    for (size_t i = 0; i < n; ++i)
      for (uint8_t p : pattern) row_[column_++] = p;
  }
  // The packets of a word-delta row, in both formats that use them: a skip
  // byte, then a signed count of pixel pairs copied (n >= 0) or of one pair
  // repeated (n < 0).
  void pairPackets(unsigned packets) {
    for (unsigned k = 0; k < packets && !in_.failed(); ++k) {
      skip(in_.byte());
      const int n = in_.signedByte();
      if (n >= 0)
        copy(in_.bytes(2 * size_t(n)));
      else
        fill(size_t(-n), in_.bytes(2));
    }
  }

 private:
  bool fits(size_t n) {
    if (column_ + n <= row_.size()) return true;
    in_.fail("line " + std::to_string(y_) + " reaches past the " + std::to_string(row_.size()) + "-pixel width");
    return false;
  }

  std::span<uint8_t> row_;
  unsigned y_;
  BodyCursor& in_;
  size_t column_ = 0;
};

}  // namespace tools
