#include "machine/Memory.h"

namespace machine {

// 4 KiB aligned: the decoders copy whole rows between this and display memory.
Memory::Memory()
    : storage_(static_cast<uint8_t*>(::operator new[](SIZE + 16, std::align_val_t(4096)))),
      bytes_(storage_.get()) {
  std::memset(bytes_, 0, SIZE + 16);
}

}  // namespace machine
