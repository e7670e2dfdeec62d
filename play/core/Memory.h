#pragma once
// Conventional-memory blocks of 1 to 65,520 bytes from the system.
#include <cstdint>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

inline constexpr uint32_t MEM_ALLOC_LIMIT = 65'520;

struct MemBlock {
  machine::FarPtr at;  // offset 0, paragraph aligned; null when none
  uint16_t size = 0;   // the size rounded up to 16
};

bool MemAlloc(Player& p, uint32_t bytes, MemBlock& out);
bool MemAllocZeroed(Player& p, uint32_t bytes, MemBlock& out);
// A null block is ignored. The caller's reference is nulled in both outcomes.
bool MemFree(Player& p, machine::FarPtr& block);

}  // namespace play
