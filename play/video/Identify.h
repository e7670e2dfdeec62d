#pragma once
// Finding out which Super VGA family the installed adapter belongs to.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// Runs the probes in order (VESA, ATI, Everex, Trident, Video Seven, Cirrus,
// Paradise, Chips and Technologies, Tseng, Ahead, Oak, Compaq); the first
// that passes sets the kind, mode row, bank routine and Has512K. False when
// none passes, the state then as it was. CurrentBank is left alone.
bool IdentifyAdapter(Player& p);

// Whether selecting banks `a` and `b` with `select` really shows different
// display memory, tested on the byte at B800:0000; that byte of both banks
// is restored and bank 0 left selected.
using ProbeBankSelect = void (*)(Player&, uint8_t bank);
bool BankProbe(Player& p, uint8_t a, uint8_t b, ProbeBankSelect select);

}  // namespace play
