/*
 * Keeps the start-up and clean-up steps in three tables and runs a table from first entry to last,
 * so the order of entries is the order of work.
 */
#include "play/top/Routines.h"

#include "play/core/Banner.h"
#include "play/core/Cpu.h"
#include "play/top/TerminateHook.h"
#include "play/core/Timer.h"
#include "play/store/BlockStore.h"
#include "play/store/ExpandedMemory.h"
#include "play/store/SwapFile.h"

namespace play {

namespace {

constexpr Routine INIT_ROUTINES[] = {
    PrintBanner, SetUpCpu, InitBlockStoreOrAbort, InstallTerminateHook, SetUpTimer,
};
// The hook goes first, so that the normal end of the process does not run the final routines again
// through it.
constexpr Routine EXIT_ROUTINES[] = {
    RemoveTerminateHook,
    SwapClose,
};
// Also run by the terminate handler, where the exit routines may not have run before.
constexpr Routine FINAL_ROUTINES[] = {
    EmsRelease,
    SwapDelete,
};

}  // namespace

void RunRoutines(Player& p, std::span<const Routine> table) {
  for (Routine r : table)
    if (r) r(p);
}

std::span<const Routine> InitRoutines() { return INIT_ROUTINES; }
std::span<const Routine> ExitRoutines() { return EXIT_ROUTINES; }
std::span<const Routine> FinalRoutines() { return FINAL_ROUTINES; }

}  // namespace play
