/*
 * Holds the tables of routines for start-up, exit and the final stage, and runs a table from first
 * entry to last.
 */
#include "play/core/Routines.h"

#include "play/core/Banner.h"
#include "play/core/Cpu.h"
#include "play/core/TerminateHook.h"
#include "play/core/Timer.h"
#include "play/store/BlockStore.h"

namespace play {

namespace {

// The order here is the running order.
constexpr Routine INIT_ROUTINES[] = {
    PrintBanner, SetUpCpu, InitBlockStoreOrAbort, InstallTerminateHook, SetUpTimer,
};
constexpr Routine EXIT_ROUTINES[] = {
    RemoveTerminateHook,
};
// C++ allows no array of zero length, so an empty table holds one null entry, which RunRoutines
// skips.
constexpr Routine FINAL_ROUTINES[] = {
    nullptr,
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
