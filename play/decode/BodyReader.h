#pragma once
// Reads a chunk body front to back. Callers test has() before they read,
// once per packet or once for a run of packets whose most input fits, so
// nothing past the body is ever read.
#include <cstddef>
#include <cstdint>
#include <span>

namespace play {

class BodyReader {
 public:
  explicit BodyReader(std::span<const uint8_t> body) : at_(body.data()), begin_(body.data()), end_(at_ + body.size()) {}

  bool has(size_t n) const { return size_t(end_ - at_) >= n; }
  size_t left() const { return size_t(end_ - at_); }
  // Bytes read so far: the input position after the last byte read.
  uint32_t consumed() const { return uint32_t(at_ - begin_); }

  uint8_t u8() { return *at_++; }
  int8_t s8() { return int8_t(*at_++); }
  uint16_t u16() {
    uint16_t v = uint16_t(at_[0] | at_[1] << 8);
    at_ += 2;
    return v;
  }
  // For loops that test the input left once for several reads: where the
  // next byte is, and the place they have read up to (never past the end).
  const uint8_t* position() const { return at_; }
  const uint8_t* end() const { return end_; }
  void moveTo(const uint8_t* p) { at_ = p; }

  // The next n bytes, passed over.
  const uint8_t* take(size_t n) {
    const uint8_t* p = at_;
    at_ += n;
    return p;
  }

 private:
  const uint8_t* at_;
  const uint8_t* begin_;
  const uint8_t* end_;
};

}  // namespace play
