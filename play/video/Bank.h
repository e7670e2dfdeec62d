#pragma once
// The 64 KB bank of display memory shown at segment A000.
//
// Callers step through a 640-bytes-per-row frame: the bank of pixel (x, y) is
// the high 16 bits of y * 640 + x, its window address the low 16 bits. When a
// write along a row wraps the window offset from FFFFh to 0000h, select
// CurrentBank + 1 before the next byte.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// Maps `bank` into the window and records it in CurrentBank. A request for the
// bank already mapped returns at once, touching no port and leaving the
// interrupt flag alone; otherwise SwitchBank records it and runs the bank
// routine, with interrupts off while the adapter's registers change and on
// again afterwards.
void SwitchBank(Player& p, uint8_t bank);
inline void SelectBank(Player& p, uint8_t bank) {
  // Inline: the decoders ask at every row, and nearly always for the bank already mapped.
  if (p.state.CurrentBank != bank) SwitchBank(p, bank);
}

// Makes the read window show CurrentBank too, before display memory is read
// back (VESA boards have separate read and write windows); does nothing on
// every other kind of adapter.
void SyncReadWindow(Player& p);

}  // namespace play
