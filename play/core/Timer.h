#pragma once
// The time base: the interval timer's channel 0 as a rate generator, read
// together with the BIOS tick count in TimeUnits of 1/256 tick.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// TimeUnits in one day of BIOS ticks (1800B0h ticks of 256 units).
inline constexpr uint32_t TIME_UNITS_PER_DAY = 0x1800B0u * 256u;

inline constexpr uint32_t MillisecondsToTimeUnits(uint32_t ms) { return ms * 75 / 16; }

// The InitRoutines entry: channel 0 to mode 2 with the full count.
void SetUpTimer(Player& p);
// (tick count mod 2^24) x 256 + the 256ths of the current tick: one BIOS
// call and a latched count, with the count taken again in the rare case that
// a tick fell between the two.
uint32_t ReadTime(Player& p);
// Gives the system `units` TimeUnits (the BIOS wait service), rounded down
// to whole microseconds.
void WaitTimeUnits(Player& p, uint32_t units);
// TimeUnits from `start` to `now`, two ReadTime values. A `now` below
// `start` by more than a few ticks means midnight passed between them: the
// day is added back, so a wait across midnight ends on time. A reading a
// little too small (a tick landing between the two reads) counts as 0.
uint32_t TimeSince(uint32_t start, uint32_t now);

}  // namespace play
