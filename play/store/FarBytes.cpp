/*
 * Copies strings and byte runs between machine memory and host buffers one byte at a time, because
 * the offset may wrap at any byte.
 */
#include "play/store/FarBytes.h"

namespace play {

namespace {
uint32_t At(machine::FarPtr base, size_t i) { return machine::linearOf(base.seg, uint16_t(base.off + i)); }
}  // namespace

std::string ReadFarString(const machine::Memory& memory, machine::FarPtr at) {
  std::string s;
  // The bound ends the scan after every offset was read once, should the segment hold no zero.
  for (size_t i = 0; i < 0x10000; ++i) {
    uint8_t c = memory.read8(At(at, i));
    if (c == 0) break;
    s.push_back(char(c));
  }
  return s;
}

void CopyFromFar(const machine::Memory& memory, machine::FarPtr from, std::span<uint8_t> into) {
  for (size_t i = 0; i < into.size(); ++i) into[i] = memory.read8(At(from, i));
}

void CopyToFar(machine::Memory& memory, machine::FarPtr to, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) memory.write8(At(to, i), bytes[i]);
}

}  // namespace play
