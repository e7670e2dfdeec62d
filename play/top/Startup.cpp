/*
 * Carries one Player from process entry to termination, with the main routine set between the
 * start-up and clean-up tables.
 */
#include "play/top/Startup.h"

#include "machine/Machine.h"
#include "play/core/ArgList.h"
#include "play/top/MainRoutine.h"
#include "play/top/PlayFile.h"
#include "play/script/Routines.h"
#include "play/top/Routines.h"

namespace play {

void PrepareImage(Player& p) {
  p.machine.dosMemory.resize(p.process.psp, ImageLayout::TOTAL_PARAS);  // not checked, as at any start
  ResetPlayerState(p.state);
  p.lastErrorText = nullptr;
  InstallScriptServices(p, PlayFile);
}

void RunPlayer(machine::Machine& machine, const machine::Process& process, const std::function<void(Player&)>& main) {
  // The terminate handler keeps a reference to this local, so it must live until the hook is
  // removed.
  Player p(machine, process);
  PrepareImage(p);
  // Must follow PrepareImage, whose state reset would wipe the argument list's fields.
  BuildArgList(p);
  RunRoutines(p, InitRoutines());
  main(p);
  RunRoutines(p, ExitRoutines());
  RunRoutines(p, FinalRoutines());
  // The status is 0 even after an error, as main returns nothing.
  machine.dos.terminate(0);
}

void ProcessEntry(machine::Machine& machine, const machine::Process& process) {
  RunPlayer(machine, process, MainRoutine);
}

}  // namespace play
