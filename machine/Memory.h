#pragma once
// The 1 MiB real-mode address space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <span>

#include "machine/Address.h"

namespace machine {

class Memory {
 public:
  static constexpr uint32_t SIZE = 0x100000;
  // Addresses wrap at 1 MiB as on an 8086 (no A20 line).
  static constexpr uint32_t MASK = SIZE - 1;

  Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  uint8_t read8(uint32_t lin) const { return bytes_[lin & MASK]; }
  void write8(uint32_t lin, uint8_t v) { bytes_[lin & MASK] = v; }
  uint16_t read16(uint32_t lin) const { return uint16_t(read8(lin) | (read8(lin + 1) << 8)); }
  void write16(uint32_t lin, uint16_t v) {
    write8(lin, uint8_t(v));
    write8(lin + 1, uint8_t(v >> 8));
  }
  uint32_t read32(uint32_t lin) const { return read16(lin) | (uint32_t(read16(lin + 2)) << 16); }
  void write32(uint32_t lin, uint32_t v) {
    write16(lin, uint16_t(v));
    write16(lin + 2, uint16_t(v >> 16));
  }
  FarPtr readFar(uint32_t lin) const { return FarPtr{read16(lin), read16(lin + 2)}; }
  void writeFar(uint32_t lin, FarPtr p) {
    write16(lin, p.off);
    write16(lin + 2, p.seg);
  }

  // A contiguous view; empty when the range does not lie inside the 1 MiB.
  std::span<uint8_t> span(uint32_t lin, size_t len) {
    if (lin > SIZE || len > SIZE - lin) return {};
    return {bytes_ + lin, len};
  }
  std::span<const uint8_t> span(uint32_t lin, size_t len) const {
    if (lin > SIZE || len > SIZE - lin) return {};
    return {bytes_ + lin, len};
  }

  // A typed view of a standard-layout record of fixed-width fields that lives
  // in machine memory, so routines run by the x86 runner see the same bytes.
  template <class T>
  T& view(uint32_t lin) {
    static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>);
    return *std::launder(reinterpret_cast<T*>(spanFor<T>(lin)));
  }

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }

 private:
  template <class T>
  uint8_t* spanFor(uint32_t lin) {
    auto s = span(lin, sizeof(T));
    if (s.empty() || lin % alignof(T) != 0) std::abort();  // a layout bug, never input
    return s.data();
  }
  struct Free {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(4096)); }
  };
  std::unique_ptr<uint8_t, Free> storage_;
  uint8_t* bytes_;
};

}  // namespace machine
