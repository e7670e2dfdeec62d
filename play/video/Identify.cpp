/*
 * Finds the display adapter by trying probes in a fixed order until one recognises its hardware.
 * The probes go by BIOS calls, ROM bytes, or registers that hold what is written to them. The one
 * that succeeds records the adapter's kind, mode row, bank routine and memory flag through Found,
 * and the bank switching and PlayFile rely on these later. The order matters, because one board
 * can answer several probes.
 */
#include "play/video/Identify.h"

#include "machine/Machine.h"
#include "play/video/ModeTable.h"
#include "play/video/VideoPorts.h"

namespace play {

namespace {

using machine::Registers;

// Start of colour text memory, so BankProbe works on the first character of the screen and has to
// put it back.
constexpr uint32_t TEXT_BYTE = 0xB8000;
constexpr uint32_t ATI_BOARD_CODE = 0xC0040;

// Without has512K, PlayFile ends with an error instead of setting the playback mode.
void Found(Player& p, AdapterKind kind, uint8_t row, BankRoutine bank, bool has512K) {
  VideoState& v = p.state.video;
  v.Kind = kind;
  v.ModeRow = row;
  v.Bank = bank;
  v.Has512K = has512K ? 1 : 0;
}

Registers Call(Player& p, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
  Registers r;
  r.AX = ax;
  r.BX = bx;
  r.CX = cx;
  return Int10(p, r);
}

// The VESA BIOS fills the block at ES:DI, here the scratch area. AX = 004Fh means the call is
// supported and succeeded; the signature is checked as well.
bool ProbeVesa(Player& p) {
  Registers r;
  r.AX = 0x4F00;
  r.ES = p.dataSeg;
  r.DI = ImageLayout::SCRATCH_OFFSET;
  r = Int10(p, r);
  auto info = p.scratch();
  if (r.AX != 0x004F || info[0] != 'V' || info[1] != 'E' || info[2] != 'S' || info[3] != 'A') return false;
  Found(p, AdapterKind::Vesa, ROW_VESA, BankRoutine::VesaWindowA, true);
  return true;
}

bool ProbeAti(Player& p) {
  // Words are little-endian, so the byte 33h ("3") lies first and 31h ("1") after it.
  if (p.machine.memory.read16(ATI_BOARD_CODE) != 0x3133) return false;  // "31"
  // No handler may move the index between the two accesses.
  p.machine.cpu.setInterrupts(false);
  uint8_t memory = ReadIndexed(p, 0x1CE, 0xBB);
  p.machine.cpu.setInterrupts(true);
  Found(p, AdapterKind::Ati, ROW_ATI, BankRoutine::Ati, (memory & 0x20) != 0);
  return true;
}

bool ProbeEverex(Player& p) {
  Registers r = Call(p, 0x7000);
  if (r.AL() != 0x70) return false;
  bool has512K = (r.CH() & 0xC0) != 0;
  // The low 4 bits are masked off, so 6781h counts as 6780h. Boards with a known Trident or Tseng
  // chip get that chip's bank routine; the Trident ones keep the Everex mode row.
  switch (r.DX & 0xFFF0) {
    case 0x6780:
    case 0x2360: Found(p, AdapterKind::Trident, ROW_EVEREX, BankRoutine::Trident, has512K); break;
    case 0x6250: Found(p, AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000, has512K); break;
    default: Found(p, AdapterKind::Everex, ROW_EVEREX, BankRoutine::Everex, has512K); break;
  }
  return true;
}

bool ProbeTrident(Player& p) {
  uint8_t version = ReadIndexed(p, SEQ_INDEX, 0x0B);
  if (version < 2 || version > 15) return false;
  Found(p, AdapterKind::Trident, ROW_TRIDENT, BankRoutine::Trident, true);
  return true;
}

bool ProbeVideo7(Player& p) {
  if (Call(p, 0x6F00).BX != 0x5637) return false;  // "V7"
  // Bit 7 is dropped before the comparison: 82h gives 2 and passes, 81h gives 1 and does not.
  bool has512K = (Call(p, 0x6F07).AH() & 0x7F) > 1;
  Found(p, AdapterKind::Video7, ROW_VIDEO7, BankRoutine::Video7, has512K);
  return true;
}

// The key read from the chip opens its extensions, and the key with its nibbles swapped closes
// them: ECh would give CEh. Register 06h must read 0 after the swapped key and 1 after the true
// one. Both answers are required, so a register that merely keeps or ignores writes does not pass.
bool ProbeCirrus(Player& p) {
  uint8_t savedStart = ReadIndexed(p, CRTC_INDEX, 0x0C);
  WriteIndexed(p, CRTC_INDEX, 0x0C, 0);
  uint8_t key = ReadIndexed(p, CRTC_INDEX, 0x1F);
  WriteIndexed(p, SEQ_INDEX, 0x06, uint8_t(key << 4 | key >> 4));
  bool locked = ReadIndexed(p, SEQ_INDEX, 0x06) == 0;
  WriteIndexed(p, SEQ_INDEX, 0x06, key);
  bool found = ReadIndexed(p, SEQ_INDEX, 0x06) == 1 && locked;
  // The display start address is put back before the verdict, so the screen is right either way.
  WriteIndexed(p, CRTC_INDEX, 0x0C, savedStart);
  if (!found) return false;
  // Never Has512K: these chips do not get the 256-colour mode.
  Found(p, AdapterKind::Cirrus, ROW_CIRRUS, BankRoutine::None, false);
  return true;
}

void ParadiseProbeBank(Player& p, uint8_t bank) { WriteIndexed(p, GFX_INDEX, 0x09, bank); }

bool ProbeParadise(Player& p) {
  if (ReadIndexed(p, GFX_INDEX, 0x09) != 0) return false;
  // Unlocks the bank register, which BankProbe is about to switch.
  WriteIndexed(p, GFX_INDEX, 0x0F, 0x05);
  // The values go into the register unshifted, so bank 1 here is 4 KB up, not the 64 KB of
  // ParadiseBank.
  if (!BankProbe(p, 1, 0, ParadiseProbeBank)) return false;
  Found(p, AdapterKind::Paradise, ROW_PARADISE, BankRoutine::Paradise, true);
  return true;
}

bool ProbeChipsTech(Player& p) {
  Registers r = Call(p, 0x5F00);
  if (r.AL() != 0x5F) return false;
  Found(p, AdapterKind::ChipsTech, ROW_CHIPSTECH, BankRoutine::ChipsTech, r.BH() >= 1);
  return true;
}

// Writes two patterns to CRTC 33h and puts the old value back when both
// read back: only an ET4000 holds it. It then sets the key to its extensions.
bool SeenEt4000(Player& p) {
  uint8_t saved = ReadIndexed(p, CRTC_INDEX, 0x33);
  // 0Ah and 05h are complements in the low 4 bits, so each of these bits is tested both set and
  // clear.
  WriteIndexed(p, CRTC_INDEX, 0x33, 0x0A);
  if ((ReadIndexed(p, CRTC_INDEX, 0x33) & 0x0F) != 0x0A) return false;
  WriteIndexed(p, CRTC_INDEX, 0x33, 0x05);
  if ((ReadIndexed(p, CRTC_INDEX, 0x33) & 0x0F) != 0x05) return false;
  WriteIndexed(p, CRTC_INDEX, 0x33, saved);
  PortOut(p, 0x3BF, 0x03);
  PortOut(p, 0x3D8, 0xA0);
  return true;
}

// The same with the segment select port, which every Tseng chip has.
bool SegmentSelectHolds(Player& p) {
  uint8_t saved = PortIn(p, 0x3CD);
  // AAh and 55h do the same for all 8 bits.
  PortOut(p, 0x3CD, 0xAA);
  if (PortIn(p, 0x3CD) != 0xAA) return false;
  PortOut(p, 0x3CD, 0x55);
  if (PortIn(p, 0x3CD) != 0x55) return false;
  PortOut(p, 0x3CD, saved);
  return true;
}

bool ProbeTseng(Player& p) {
  // Runs first, so that on an ET4000 the key is already set when port 3CDh is tested. The port
  // test decides whether this is a Tseng chip at all, this result only which one.
  bool et4000 = SeenEt4000(p);
  if (!SegmentSelectHolds(p)) return false;
  if (et4000)
    Found(p, AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000, true);
  else
    Found(p, AdapterKind::Tseng3000, ROW_TSENG3000, BankRoutine::Tseng3000, true);
  return true;
}

bool ProbeAhead(Player& p) {
  WriteIndexed(p, GFX_INDEX, 0x0F, 0x20);
  // The I/O delay of a real bus needs nothing here: the index is still 0Fh.
  uint8_t revision = PortIn(p, GFX_DATA);
  // The value just written was 20h: one kind gives it back unchanged, the other answers 21h.
  if (revision == 0x21)
    Found(p, AdapterKind::AheadB, ROW_AHEAD, BankRoutine::AheadB, true);
  else if (revision == 0x20)
    Found(p, AdapterKind::AheadA, ROW_AHEAD, BankRoutine::AheadA, true);
  else
    return false;
  return true;
}

bool ProbeOak(Player& p) {
  if ((PortIn(p, 0x3DE) & 0xE0) != 0x60) return false;
  PortOut(p, 0x3DE, 0x0D);
  bool has512K = (PortIn(p, 0x3DF) & 0x80) != 0;
  Found(p, AdapterKind::Oak, ROW_OAK, BankRoutine::Oak, has512K);
  return true;
}

bool ProbeCompaq(Player& p) {
  // CX goes in as 0, so bit 6 of CL can only come from the BIOS. AX alone proves little, since a
  // call nobody handles may leave it unchanged too.
  Registers r = Call(p, 0xBF03, 0, 0);
  if (r.AX != 0xBF03 || (r.CL() & 0x40) == 0) return false;
  Found(p, AdapterKind::Compaq, ROW_TSENG3000, BankRoutine::Compaq, true);
  return true;
}

using Probe = bool (*)(Player&);
// The first match wins. VESA comes first, so a board with a VESA BIOS uses its window function
// whatever its chip; Everex comes before Trident and Tseng, whose chips its boards may carry.
constexpr Probe PROBES[] = {ProbeVesa,     ProbeAti,       ProbeEverex, ProbeTrident, ProbeVideo7, ProbeCirrus,
                            ProbeParadise, ProbeChipsTech, ProbeTseng,  ProbeAhead,   ProbeOak,    ProbeCompaq};

}  // namespace

bool IdentifyAdapter(Player& p) {
  for (Probe probe : PROBES)
    if (probe(p)) return true;
  return false;
}

// Tells whether select really switches memory, by writing different bytes at one address in banks
// a and b and reading both back. With 1234h, a gets 34h and b gets 12h; if both are the same
// memory, a reads back 12h and the probe fails.
bool BankProbe(Player& p, uint8_t a, uint8_t b, ProbeBankSelect select) {
  machine::Memory& memory = p.machine.memory;
  auto exchange = [&](uint8_t value) {
    uint8_t old = memory.read8(TEXT_BYTE);
    memory.write8(TEXT_BYTE, value);
    return old;
  };
  for (uint16_t pattern : {uint16_t(0x1234), uint16_t(0x4321)}) {
    uint8_t low = uint8_t(pattern), high = uint8_t(pattern >> 8);
    select(p, a);
    uint8_t keptA = exchange(low);
    select(p, b);
    uint8_t keptB = exchange(high);
    select(p, a);
    bool matched = memory.read8(TEXT_BYTE) == low;
    select(p, b);
    // The read of b comes first and the earlier result is kept; a mismatch must not skip the
    // restoring below.
    matched = memory.read8(TEXT_BYTE) == high && matched;
    // Restored in reverse order: if a and b are the same memory, keptB is only the test byte, and
    // keptA, the true old value, has to be written last.
    select(p, b);
    memory.write8(TEXT_BYTE, keptB);
    select(p, a);
    memory.write8(TEXT_BYTE, keptA);
    // Bank 0 is selected again on success and failure alike.
    select(p, 0);
    if (!matched) return false;
  }
  return true;
}

}  // namespace play
