/*
 * Redirects the terminate address in the PSP, where DOS goes when the process ends, to a handler
 * that runs the final routines and then continues to the old address. That address is kept in the
 * state record, where segment 0 means there is nothing to restore.
 */
#include "play/top/TerminateHook.h"

#include "machine/Machine.h"
#include "play/top/Routines.h"

namespace play {

namespace {
constexpr uint16_t TERMINATE_ADDRESS = 0x0A;

uint32_t terminateSlot(const Player& p) { return machine::linearOf(p.process.psp, TERMINATE_ADDRESS); }
}  // namespace

void InstallTerminateHook(Player& p) {
  machine::FarPtr current = p.machine.memory.readFar(terminateSlot(p));
  // Saving our own handler as the old address would make it continue to itself for ever.
  if (current.seg == p.codeSeg) return;  // already ours
  p.state.SavedTerminateOffset = current.off;
  p.state.SavedTerminateSegment = current.seg;
  machine::FarPtr handler{ImageLayout::TERMINATE_HANDLER, p.codeSeg};
  // The handler: final clean-up, then on to where the system was going.
  p.machine.registerNative(handler, [&p] {
    RunRoutines(p, FinalRoutines());
    return machine::FarPtr{p.state.SavedTerminateOffset, p.state.SavedTerminateSegment};
  });
  // Written last, once the saved address and the handler are both in place.
  p.machine.memory.writeFar(terminateSlot(p), handler);
}

void RemoveTerminateHook(Player& p) {
  if (p.state.SavedTerminateSegment == 0) return;
  uint32_t slot = terminateSlot(p);
  // A far pointer holds its offset first, so the segment lies 2 bytes up.
  p.machine.memory.write16(slot + 2, p.state.SavedTerminateSegment);
  p.machine.memory.write16(slot, p.state.SavedTerminateOffset);
  // Makes a second removal do nothing.
  p.state.SavedTerminateSegment = 0;
  p.state.SavedTerminateOffset = 0;
}

}  // namespace play
