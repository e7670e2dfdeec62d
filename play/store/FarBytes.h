#pragma once
// Bytes at a far address given by a caller: the offset wraps inside the
// segment as the processor's string instructions do, so nothing reaches
// outside the 64 KB the segment covers.
#include <cstdint>
#include <span>
#include <string>

#include "machine/Memory.h"

namespace play {

// The zero-terminated string at `at`, without its terminator (at most one segment).
std::string ReadFarString(const machine::Memory& memory, machine::FarPtr at);
void CopyFromFar(const machine::Memory& memory, machine::FarPtr from, std::span<uint8_t> into);
void CopyToFar(machine::Memory& memory, machine::FarPtr to, std::span<const uint8_t> bytes);

}  // namespace play
