/*
 * Checks which window slide and DAC upload a CPU class leads to: CpuRowFor turns the class into a
 * row number, and SelectedCpuRoutines returns that row of the table. The function pointers are
 * compared; no routine is run.
 */
#include <gtest/gtest.h>

#include "play/core/Cpu.h"
#include "play/decode/CpuRoutines.h"
#include "play/decode/Palette.h"
#include "play/decode/Window.h"
#include "tests/unit/play/decode/DecodeFixture.h"

using namespace play;

namespace {

using CpuRoutinesTest = decode_test::DecodeFixture;

TEST_F(CpuRoutinesTest, EachClassGetsTheRoutinesOfItsRow) {
  struct Case {
    uint16_t cpuClass;
    void (*slide)(Player&, uint16_t&);
    void (*upload)(Player&);
  } cases[] = {{CPU_8086, SlideWindow16, UploadDacByByte},
               {CPU_80186, SlideWindow16, UploadDacByByte},
               {CPU_80286, SlideWindow16, UploadDacString},
               {CPU_80386, SlideWindow32, UploadDacString}};
  for (const Case& c : cases) {
    // CpuClass keeps the fixture's 0x0386 throughout, so the choice has to follow CpuRow alone.
    state.CpuRow = CpuRowFor(c.cpuClass);
    const CpuRoutineRow& row = SelectedCpuRoutines(player);
    EXPECT_EQ(row.SlideWindow, c.slide) << std::hex << c.cpuClass;
    EXPECT_EQ(row.UploadDac, c.upload) << std::hex << c.cpuClass;
  }
  state.CpuRow = 0;  // before the CPU set-up has run
  EXPECT_EQ(&SelectedCpuRoutines(player), &CpuRoutines[0]);
}

}  // namespace
