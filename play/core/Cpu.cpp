/*
 * Tells processor classes apart by which flag bits keep what is written to them, then stores the
 * class and its table row in the player's state.
 */
#include "play/core/Cpu.h"

#include "machine/Machine.h"

namespace play {

uint16_t DetectCpu(Player& p) {
  machine::CpuFlags& flags = p.machine.cpu;
  uint16_t saved = flags.read();
  uint16_t cls;
  flags.write(0);
  if ((flags.read() & 0xF000) == 0xF000) {
    // The 8086 shifts by the whole count of 33; later processors by 33 mod 32.
    cls = flags.shiftLeft(0xFFFF, 33) == 0 ? CPU_8086 : CPU_80186;
  } else {
    // Bits 12-14 all reading back clear mean an 80286; one that stays set means an 80386.
    flags.write(0x7000);
    cls = (flags.read() & 0x7000) == 0 ? CPU_80286 : CPU_80386;
  }
  // The probes overwrite the whole flags word, so the value found on entry goes back.
  flags.write(saved);
  return cls;
}

uint16_t CpuRowFor(uint16_t cpuClass) {
  if (cpuClass == CPU_80286) return 2;
  if (cpuClass == CPU_80386) return 3;
  return 1;
}

void SetUpCpu(Player& p) {
  p.state.CpuClass = DetectCpu(p);
  p.state.CpuRow = CpuRowFor(p.state.CpuClass);
}

}  // namespace play
