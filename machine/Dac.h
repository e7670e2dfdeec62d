#pragma once
// The VGA's DAC: 256 entries of 6-bit red, green and blue behind a write
// index, a read index and the component the next byte is for. A class of
// its own, not virtual: a load takes hundreds of bytes, each a few stores.
#include <array>
#include <cstdint>
#include <span>

namespace machine {

class Dac {
 public:
  static constexpr size_t BYTES = 768;

  std::span<const uint8_t, BYTES> entries() const { return std::span<const uint8_t, BYTES>(entries_); }
  uint64_t writes() const { return writes_; }
  uint8_t writeIndex() const { return writeIndex_; }
  // The state register: 3 after a read index was set, 0 after a write index.
  uint8_t state() const { return reading_ ? 0x03 : 0x00; }
  uint8_t mask() const { return mask_; }
  void setMask(uint8_t value) { mask_ = value; }

  void setWriteIndex(uint8_t index) {
    writeIndex_ = index;
    component_ = 0;
    reading_ = false;
  }
  void setReadIndex(uint8_t index) {
    readIndex_ = index;
    component_ = 0;
    reading_ = true;
  }
  // A byte to the data port: the next component at the write index, then
  // the next entry (after 255, entry 0).
  void write(uint8_t value) {
    entries_[writeIndex_ * 3u + component_] = value & 0x3F;
    ++writes_;
    if (++component_ == 3) {
      component_ = 0;
      ++writeIndex_;
    }
  }
  uint8_t read() {
    uint8_t v = entries_[readIndex_ * 3u + component_];
    if (++component_ == 3) {
      component_ = 0;
      ++readIndex_;
    }
    return v;
  }

 private:
  std::array<uint8_t, BYTES> entries_{};
  uint8_t writeIndex_ = 0, readIndex_ = 0, component_ = 0, mask_ = 0xFF;
  bool reading_ = false;
  uint64_t writes_ = 0;
};

}  // namespace machine
