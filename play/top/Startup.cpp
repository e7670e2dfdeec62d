#include "play/top/Startup.h"

#include <cstring>

#include "play/core/ArgList.h"
#include "play/top/MainRoutine.h"
#include "play/top/PlayFile.h"
#include "play/script/Routines.h"
#include "play/top/Routines.h"

namespace play {

void PrepareImage(Player& p) {
  p.machine.dosMemory.resize(p.process.psp, ImageLayout::TOTAL_PARAS);  // not checked, as at any start
  // The zero-initialised area, then the data that comes with the program.
  std::memset(&p.state, 0, sizeof p.state);
  p.lastErrorText = nullptr;
  p.state.LoopCount = 1;
  p.state.CurrentBank = 0xFF;
  InitPaletteState(p.state.palette);
  InstallScriptServices(p, PlayFile);
}

void ProcessEntry(machine::Machine& machine, const machine::Process& process) {
  Player p(machine, process);
  PrepareImage(p);
  BuildArgList(p);
  RunRoutines(p, InitRoutines());
  MainRoutine(p);
  RunRoutines(p, ExitRoutines());
  RunRoutines(p, FinalRoutines());
  machine.dos.terminate(0);
}

}  // namespace play
