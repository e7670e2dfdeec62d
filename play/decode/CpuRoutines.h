#pragma once
// The two inner loops whose best instructions depend on the processor class,
// one row per class group, chosen once at start-up (PlayerState CpuRow).
#include <array>
#include <cstdint>

#include "play/core/Player.h"

namespace play {

struct CpuRoutineRow {
  // Moves the FileWindow on by one block; `readPos` moves back with it.
  void (*SlideWindow)(Player& p, uint16_t& readPos);
  // Sends the DacBuffer to the DAC.
  void (*UploadDac)(Player& p);
};

// Row 1: 8086 and 80186; row 2: 80286; row 3: 80386.
extern const std::array<CpuRoutineRow, 3> CpuRoutines;

// The row PlayerState CpuRow selects; row 1 while none is selected.
const CpuRoutineRow& SelectedCpuRoutines(const Player& p);

}  // namespace play
