#include "play/video/BankRoutines.h"

#include "machine/Machine.h"
#include "play/video/VideoPorts.h"

namespace play {

namespace {

constexpr uint8_t MISC_BIT5 = 0x20;

// Misc output bit 5 from 3CCh, written back through 3C2h.
void SetMiscBit5(Player& p, bool on) {
  uint8_t misc = uint8_t(PortIn(p, MISC_READ) & ~MISC_BIT5);
  PortOut(p, MISC_WRITE, on ? uint8_t(misc | MISC_BIT5) : misc);
}

// Both nibbles the same: the read bank and the write bank.
uint8_t BothNibbles(uint8_t bank) { return uint8_t((bank & 0x0F) << 4 | (bank & 0x0F)); }

void Tseng3000Bank(Player& p, uint8_t b) {
  uint8_t bank = b & 0x07;
  PortOut(p, 0x3CD, uint8_t(0x40 | bank << 3 | bank));
}

void Tseng4000Bank(Player& p, uint8_t b) {
  // The key to the extended registers, every time.
  PortOut(p, 0x3BF, 0x03);
  PortOut(p, 0x3D8, 0xA0);
  PortOut(p, 0x3CD, BothNibbles(b));
}

void TridentBank(Player& p, uint8_t b) {
  WriteIndexed(p, GFX_INDEX, 0x06, uint8_t(ReadIndexed(p, GFX_INDEX, 0x06) | 0x04));  // A000, 64 KB
  ReadIndexed(p, SEQ_INDEX, 0x0B);  // the read selects the chip's new register set
  WriteIndexed(p, SEQ_INDEX, 0x0E, uint8_t(b ^ 0x02));
}

void Video7Bank(Player& p, uint8_t b) {
  uint8_t bank = b & 0x0F;
  WriteIndexed(p, SEQ_INDEX, 0x06, 0xEA);  // opens the extensions
  WriteIndexed(p, SEQ_INDEX, 0xF9, bank & 0x01);
  uint8_t high = bank & 0x0C;
  WriteIndexed(p, SEQ_INDEX, 0xF6, uint8_t((ReadIndexed(p, SEQ_INDEX, 0xF6) & 0xF0) | high | high >> 2));
  SetMiscBit5(p, (bank & 0x02) != 0);
}

void ParadiseBank(Player& p, uint8_t b) {
  WriteIndexed(p, GFX_INDEX, 0x0F, 0x05);             // unlocks the extended registers
  WriteIndexed(p, GFX_INDEX, 0x09, uint8_t(b << 4));  // 4 KB units
}

void ChipsTechBank(Player& p, uint8_t b) {
  // Set-up mode, extensions on, set-up off: every time.
  PortOut16(p, 0x46E8, 0x001E);
  PortOut16(p, 0x0103, 0x0080);
  PortOut16(p, 0x46E8, 0x000E);
  PortOut16(p, 0x3D6, uint16_t(uint8_t(b << 2) << 8 | 0x10));  // 16 KB units
}

void AtiBank(Player& p, uint8_t b) {
  uint8_t old = ReadIndexed(p, 0x1CE, 0xB2);
  WriteIndexed(p, 0x1CE, 0xB2, uint8_t((old & 0xE1) | uint8_t(b << 1)));
}

void EverexBank(Player& p, uint8_t b) {
  // Bank bit 0 in bit 7, bank bit 2 in bit 6 (without it the last bank of a
  // 640x480 frame would land on the first).
  uint8_t old = ReadIndexed(p, SEQ_INDEX, 0x08);
  uint8_t bits = uint8_t((b & 0x01) << 7 | (b & 0x04) << 4);
  WriteIndexed(p, SEQ_INDEX, 0x08, uint8_t((old & 0x3F) | bits));
  SetMiscBit5(p, (b & 0x02) == 0);
}

void AheadABank(Player& p, uint8_t b) {
  WriteIndexed(p, GFX_INDEX, 0x0F, 0x20);  // opens the extensions
  SetMiscBit5(p, (b & 0x01) != 0);
  WriteIndexed(p, GFX_INDEX, 0x00, uint8_t((ReadIndexed(p, GFX_INDEX, 0x00) & 0xF8) | b >> 1));
}

void AheadBBank(Player& p, uint8_t b) {
  WriteIndexed(p, GFX_INDEX, 0x0F, 0x20);
  WriteIndexed(p, GFX_INDEX, 0x0D, uint8_t(b << 4 | b));
}

void OakBank(Player& p, uint8_t b) {
  // The index first: the mode set may have left 3DEh on another register.
  PortOut(p, 0x3DE, 0x11);
  PortOut(p, 0x3DF, BothNibbles(b));
}

void CompaqBank(Player& p, uint8_t b) {
  WriteIndexed(p, GFX_INDEX, 0x0F, 0x05);
  WriteIndexed(p, GFX_INDEX, 0x45, uint8_t(b << 4));  // 4 KB units
}

void VesaBank(Player& p, uint8_t b, uint16_t window) {
  machine::Registers r;
  r.AX = 0x4F05;
  r.BX = window;
  r.DX = uint16_t(b * p.state.video.VesaBankFactor);
  // A BIOS without a window function (or one that lies outside the
  // machine's firmware) moves the window the same way through INT 10h.
  machine::FarPtr function = p.state.video.VesaWindowFunction;
  if (function.isNull() || !p.machine.farCall(function, r)) Int10(p, r);
}

}  // namespace

void RunBankRoutine(Player& p, BankRoutine routine, uint8_t bank) {
  switch (routine) {
    case BankRoutine::None: break;
    case BankRoutine::VesaWindowA: VesaBank(p, bank, 0); break;
    case BankRoutine::VesaWindowB: VesaBank(p, bank, 1); break;
    case BankRoutine::Tseng3000: Tseng3000Bank(p, bank); break;
    case BankRoutine::Tseng4000: Tseng4000Bank(p, bank); break;
    case BankRoutine::Trident: TridentBank(p, bank); break;
    case BankRoutine::Video7: Video7Bank(p, bank); break;
    case BankRoutine::Paradise: ParadiseBank(p, bank); break;
    case BankRoutine::ChipsTech: ChipsTechBank(p, bank); break;
    case BankRoutine::Ati: AtiBank(p, bank); break;
    case BankRoutine::Everex: EverexBank(p, bank); break;
    case BankRoutine::AheadA: AheadABank(p, bank); break;
    case BankRoutine::AheadB: AheadBBank(p, bank); break;
    case BankRoutine::Oak: OakBank(p, bank); break;
    case BankRoutine::Compaq: CompaqBank(p, bank); break;
  }
  p.machine.cpu.setInterrupts(true);
}

}  // namespace play
