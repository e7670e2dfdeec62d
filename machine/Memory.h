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
#include "machine/WrittenPages.h"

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
  void write8(uint32_t lin, uint8_t v) {
    written_.mark(lin & MASK);
    bytes_[lin & MASK] = v;
  }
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
  // `count` bytes (1 to 4) from `lin`, low byte first, wrapping at 1 MiB:
  // the processor's loads and stores, in one call each.
  uint32_t load(uint32_t lin, unsigned count) const;
  void store(uint32_t lin, uint32_t value, unsigned count);
  FarPtr readFar(uint32_t lin) const { return FarPtr{read16(lin), read16(lin + 2)}; }
  void writeFar(uint32_t lin, FarPtr p) {
    write16(lin, p.off);
    write16(lin + 2, p.seg);
  }

  // A contiguous view; empty when the range does not lie inside the 1 MiB.
  std::span<uint8_t> span(uint32_t lin, size_t len) {
    if (lin > SIZE || len > SIZE - lin) return {};
    written_.mark(lin, len);
    handedOut_.mark(lin, len);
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
  // The same, to read only: no page counts as written.
  template <class T>
  const T& view(uint32_t lin) const {
    static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>);
    auto s = span(lin, sizeof(T));
    if (s.empty() || lin % alignof(T) != 0) std::abort();  // a layout bug, never input
    return *std::launder(reinterpret_cast<const T*>(s.data()));
  }

  // All of it, writable: every page counts as written.
  uint8_t* data() {
    written_.markAll();
    handedOut_.markAll();
    return bytes_;
  }
  const uint8_t* data() const { return bytes_; }

  // The pages handed out writable or written since clearWritten(), for a
  // caller that keeps a copy and puts back only those; and of them, those
  // handed out as a span, view or data(). A view handed out before the
  // clear and still held is not seen again: such a caller puts back the
  // pages handed out before it too.
  const WrittenPages& written() const { return written_; }
  const WrittenPages& handedOut() const { return handedOut_; }
  void clearWritten() {
    written_.clear();
    handedOut_.clear();
  }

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
  WrittenPages written_{SIZE}, handedOut_{SIZE};
};

}  // namespace machine
