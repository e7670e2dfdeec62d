/*
 * Pairs a window slide with a palette upload per processor row and looks the pair up by CpuRow.
 */
#include "play/decode/CpuRoutines.h"

#include "play/decode/Palette.h"
#include "play/decode/Window.h"

namespace play {

const std::array<CpuRoutineRow, 3> CpuRoutines = {{
    {SlideWindow16, UploadDacByByte},
    {SlideWindow16, UploadDacString},
    {SlideWindow32, UploadDacString},
}};

const CpuRoutineRow& SelectedCpuRoutines(const Player& p) {
  uint16_t row = p.state.CpuRow;
  // Rows count from 1: 3 gives index 2, while 0 or 4 gives index 0.
  return CpuRoutines[row >= 1 && row <= CpuRoutines.size() ? row - 1 : 0];
}

}  // namespace play
