/*
 * Maps the bank for writing and, on VESA, makes the read window follow CurrentBank.
 */
#include "play/video/Bank.h"

#include "machine/Machine.h"
#include "play/video/BankRoutines.h"

namespace play {

void SwitchBank(Player& p, uint8_t bank) {
  p.state.CurrentBank = bank;
  p.machine.cpu.setInterrupts(false);
  // Turns interrupts on again at its end.
  RunBankRoutine(p, p.state.video.Bank, bank);
}

void SyncReadWindow(Player& p) {
  if (p.state.video.Bank == BankRoutine::VesaWindowA) {
    p.machine.cpu.setInterrupts(false);
    RunBankRoutine(p, BankRoutine::VesaWindowB, uint8_t(p.state.CurrentBank));
  }
  // Runs for every adapter, so interrupts are on after this call whatever they were before.
  p.machine.cpu.setInterrupts(true);
}

}  // namespace play
