#pragma once
// The two shapes chips give their extension registers.
#include <array>
#include <cstdint>

namespace machine {

// Registers First..Last of a standard file that answer only while the chip's
// key has opened them; closed, they read FFh and take no writes.
template <uint8_t First, uint8_t Last>
class KeyedRegisters {
 public:
  static bool contains(uint8_t index) { return index >= First && index <= Last; }
  bool read(uint8_t index, uint8_t& value) const {
    if (!open || !contains(index)) return false;
    value = regs_[index - First];
    return true;
  }
  bool write(uint8_t index, uint8_t value) {
    if (!open || !contains(index)) return false;
    regs_[index - First] = value;
    return true;
  }
  uint8_t& operator[](uint8_t index) { return regs_[index - First]; }
  uint8_t operator[](uint8_t index) const { return regs_[index - First]; }

  bool open = false;

 private:
  std::array<uint8_t, Last - First + 1> regs_{};
};

// An index port and the data port after it, in front of up to 256 registers.
// The index stays as written, so a read-modify-write needs one index write.
class IndexedRegisters {
 public:
  explicit IndexedRegisters(uint16_t indexPort, uint8_t indexBits = 0xFF)
      : indexPort_(indexPort), indexBits_(indexBits) {}

  bool decodes(uint16_t port) const { return port == indexPort_ || port == indexPort_ + 1; }
  bool isIndex(uint16_t port) const { return port == indexPort_; }
  uint16_t indexPort() const { return indexPort_; }
  uint8_t index() const { return index_; }
  uint8_t& operator[](uint8_t index) { return regs_[index]; }
  uint8_t operator[](uint8_t index) const { return regs_[index]; }

  // A write to either port; true when it went to a data register.
  bool write(uint16_t port, uint8_t value) {
    if (isIndex(port)) {
      index_ = value & indexBits_;
      return false;
    }
    regs_[index_] = value;
    return true;
  }

 private:
  uint16_t indexPort_;
  uint8_t indexBits_;
  uint8_t index_ = 0;
  std::array<uint8_t, 256> regs_{};
};

}  // namespace machine
