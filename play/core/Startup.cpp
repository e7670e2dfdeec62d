#include "play/core/Startup.h"

#include <cstring>

#include "play/core/ArgList.h"
#include "play/core/MainRoutine.h"
#include "play/core/Player.h"
#include "play/core/Routines.h"

namespace play {

void ProcessEntry(machine::Machine& machine, const machine::Process& process) {
  // Keep only the program image; the rest of conventional memory is the store's.
  machine.dosMemory.resize(process.psp, ImageLayout::TOTAL_PARAS);
  Player p(machine, process);
  // The state record starts zeroed; initialised data comes with the program.
  std::memset(&p.state, 0, sizeof p.state);
  p.state.LoopCount = 1;
  p.state.CurrentBank = 0xFF;
  InitDecodeState(p.state.decode);
  BuildArgList(p);
  RunRoutines(p, InitRoutines());
  MainRoutine(p);
  RunRoutines(p, ExitRoutines());
  RunRoutines(p, FinalRoutines());
  machine.dos.terminate(0);
}

}  // namespace play
