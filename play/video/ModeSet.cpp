#include "play/video/ModeSet.h"

#include "machine/Machine.h"
#include "play/video/ModeTable.h"
#include "play/video/VideoPorts.h"

namespace play {

namespace {

using machine::Registers;

constexpr uint16_t VESA_OK = 0x004F;
constexpr uint16_t BANK_KB = 64;

void SetMode(Player& p, ModeEntry entry) {
  Registers r;
  r.AX = entry.AX;
  r.BX = entry.BX;
  Int10(p, r);
}

// The window function and the factor from 64 KB banks to window positions.
// A failed mode-information call, or a granularity that cannot be a window's
// (0 or above 64 KB), leaves positions in 64 KB units moved through INT 10h.
void ReadVesaWindow(Player& p, ModeEntry entry) {
  VideoState& v = p.state.video;
  v.VesaBankFactor = 1;
  Registers r;
  r.AX = 0x4F01;
  r.CX = entry.BX;
  r.ES = p.dataSeg;
  r.DI = ImageLayout::SCRATCH_OFFSET;
  r = Int10(p, r);
  uint32_t block = ScratchLinear(p);
  if (r.AX != VESA_OK) {
    v.VesaWindowFunction = machine::FarPtr{};
    return;
  }
  v.VesaWindowFunction = p.machine.memory.readFar(block + 0x0C);
  uint16_t granularityKb = p.machine.memory.read16(block + 0x04);
  if (granularityKb >= 1 && granularityKb <= BANK_KB) v.VesaBankFactor = uint8_t(BANK_KB / granularityKb);
}

bool AlreadyInMode(Player& p, ModeEntry entry) {
  if (entry.AX == VESA_SET_MODE) {
    Registers r;
    r.AX = 0x4F03;
    return Int10(p, r).BX == entry.BX;
  }
  Registers r;
  r.AX = 0x0F00;
  return Int10(p, r).AL() == uint8_t(entry.AX);
}

}  // namespace

void SetPlaybackMode(Player& p) {
  ModeEntry entry = ModeTable[p.state.video.ModeRow % ModeTable.size()];
  if (!p.state.StayInGraphics || !AlreadyInMode(p, entry)) SetMode(p, entry);
  if (entry.AX == VESA_SET_MODE) ReadVesaWindow(p, entry);
}

void RestoreTextMode(Player& p) {
  Registers r;
  r.AX = 0x0003;
  Int10(p, r);
}

}  // namespace play
