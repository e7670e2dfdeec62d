#pragma once
// Moving blocks in and out of conventional memory: the fetch of one block,
// and the eviction that makes room when the system refuses memory.
#include <cstdint>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

// Makes the descriptor's block resident and most recently used.
bool LoadBlock(Player& p, uint16_t index, machine::FarPtr& bytes, uint16_t& dataSize);
// A 16,384-byte area of conventional memory, evicting one block if the system refuses.
bool AcquireBuffer(Player& p, machine::FarPtr& area);
// Pushes the least recently used resident block out of conventional memory.
bool EvictOne(Player& p);

}  // namespace play
