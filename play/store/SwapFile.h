#pragma once
// The swap file: anonymous blocks that expanded memory cannot take, one per
// 16 KB slot of a uniquely named file in the current directory. Slot
// numbers are 1-based; a null area (segment 0) only releases.
#include <cstdint>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

// Writes the area into a newly taken slot. Creates the file on first use.
bool SwapStore(Player& p, machine::FarPtr area, uint16_t& slot);
// Reads the slot into the area, then releases the slot.
bool SwapLoad(Player& p, uint16_t slot, machine::FarPtr area);
// The ExitRoutines entry: closes the file; its handle is kept for SwapDelete.
void SwapClose(Player& p);
// The FinalRoutines entry: deletes the file, once.
void SwapDelete(Player& p);

}  // namespace play
