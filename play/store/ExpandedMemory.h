#pragma once
// Expanded memory as the block store's second level: 16 KB areas of
// conventional memory copied into and out of pages of one manager handle.
// Page numbers are 1-based; a null area (segment 0) only releases.
#include <cstdint>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

// Copies the area into a newly taken page. Opens expanded memory on first use.
bool EmsStore(Player& p, machine::FarPtr area, uint16_t& page);
// Copies the page into the area, then releases the page.
bool EmsLoad(Player& p, uint16_t page, machine::FarPtr area);
// Swaps the contents of the area and the page; the page stays taken.
bool EmsExchange(Player& p, machine::FarPtr area, uint16_t page);
// The FinalRoutines entry: gives the handle and its pages back.
void EmsRelease(Player& p);

}  // namespace play
