#pragma once
// The processor class, found once at start-up, and the routines chosen for it.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t CPU_8086 = 0x0086;
inline constexpr uint16_t CPU_80186 = 0x0186;
inline constexpr uint16_t CPU_80286 = 0x0286;
inline constexpr uint16_t CPU_80386 = 0x0386;

uint16_t DetectCpu(Player& p);

// Row 2 for the 80286, row 3 for the 80386, row 1 for anything else.
uint16_t CpuRowFor(uint16_t cpuClass);

// The InitRoutines entry: DetectCpu, then the class and its row into the state.
void SetUpCpu(Player& p);

}  // namespace play
