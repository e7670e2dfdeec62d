#include "machine/Memory.h"

namespace machine {

// 4 KiB aligned: the decoders copy whole rows between this and display memory.
Memory::Memory()
    : storage_(static_cast<uint8_t*>(::operator new[](SIZE + 16, std::align_val_t(4096)))),
      bytes_(storage_.get()) {
  std::memset(bytes_, 0, SIZE + 16);
}

// Out of line and flattened, so that every caller runs this copy of them
// and of the page marks, built with the machine's own options (a fuzzer
// build traces no comparison here), not the first inline copy the linker meets.
[[gnu::flatten]] uint32_t Memory::load(uint32_t lin, unsigned count) const {
  uint32_t v = 0;
  for (unsigned i = 0; i < count; ++i) v |= uint32_t(bytes_[(lin + i) & MASK]) << (8 * i);
  return v;
}

[[gnu::flatten]] void Memory::store(uint32_t lin, uint32_t value, unsigned count) {
  written_.mark(lin & MASK);
  written_.mark((lin + count - 1) & MASK);
  for (unsigned i = 0; i < count; ++i) bytes_[(lin + i) & MASK] = uint8_t(value >> (8 * i));
}

}  // namespace machine
