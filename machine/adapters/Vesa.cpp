// A board with a VESA BIOS extension (version 1.2) over its chip. Mode 101h
// is 640x480x256 with two windows at A000: window A is written, window B is
// read. Window positions count the granularity (--vesa-granularity), and the
// window function in the ROM moves them as function 4F05h does.
//   4F00h  information block at ES:DI      4F01h  mode information at ES:DI
//   4F02h  set mode BX (bit 15: keep memory) 4F03h  current mode in BX
//   4F05h  BH=0 set window BL to DX; BH=1 get it in DX
// Every function answers AL = 4Fh, with AH = 0 for success and 1 for failure.
#include "machine/Machine.h"
#include "machine/VideoBios.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr Seg ROM_SEG = 0xC000;
constexpr uint16_t OEM_NAME = 0x0200, MODE_LIST = 0x0220, WINDOW_FUNCTION = 0x0240;
constexpr uint16_t MODE_640X480X256 = 0x101, KEEP_MEMORY = 0x8000, MODE_BITS = 0x01FF;
constexpr uint16_t OK = 0x004F, FAILED = 0x014F;
constexpr uint32_t INFO_BYTES = 256, MODE_INFO_BYTES = 256;
constexpr uint8_t WINDOW_A = 0, WINDOW_B = 1;

class Vesa : public BoardCopy<Vesa, AdapterLayer> {
 public:
  Vesa(unsigned vramKb, unsigned granularityKb, std::unique_ptr<Adapter> chip)
      : BoardCopy(vramKb, std::move(chip)), granularityKb_(granularityKb) {}

  void install(Machine& machine) override {
    AdapterLayer::install(machine);
    romText(machine, OEM_NAME, "FLICK VESA VGA");
    machine.memory.write16(linearOf(ROM_SEG, MODE_LIST), MODE_640X480X256);
    machine.memory.write16(linearOf(ROM_SEG, MODE_LIST + 2), 0xFFFF);
    machine.memory.write8(linearOf(ROM_SEG, WINDOW_FUNCTION), 0xCB);  // RETF, for code that runs it
    Vga& vga = machine.vga;
    machine.registerFarCall(FarPtr{WINDOW_FUNCTION, ROM_SEG}, [this, &vga](Registers& r) { windowControl(vga, r); });
  }

  bool bios(VideoBios& bios, Registers& r) override {
    if (r.AH() != 0x4F) return AdapterLayer::bios(bios, r);
    switch (r.AL()) {
      case 0x00:
        information(bios.memory(), linearOf(r.ES, r.DI));
        r.AX = OK;
        break;
      case 0x01: r.AX = modeInformation(bios.memory(), r.CX, linearOf(r.ES, r.DI)) ? OK : FAILED; break;
      case 0x02: r.AX = setMode(bios, r.BX) ? OK : FAILED; break;
      case 0x03:
        r.BX = bios.mode();
        r.AX = OK;
        break;
      case 0x05: windowControl(bios.vga(), r); break;
      default: r.AX = FAILED; break;
    }
    return true;
  }

  void modeReset(Vga& vga) override {
    AdapterLayer::modeReset(vga);
    position_[WINDOW_A] = position_[WINDOW_B] = 0;
    remap(vga);
  }

 private:
  static void clear(Memory& memory, uint32_t at, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i) memory.write8(at + i, 0);
  }

  uint32_t unitBytes() const { return (granularityKb_ ? granularityKb_ : 64u) * 1024u; }

  void information(Memory& memory, uint32_t at) const {
    clear(memory, at, INFO_BYTES);
    for (uint32_t i = 0; i < 4; ++i) memory.write8(at + i, uint8_t("VESA"[i]));
    memory.write16(at + 0x04, 0x0102);
    memory.writeFar(at + 0x06, FarPtr{OEM_NAME, ROM_SEG});
    memory.write32(at + 0x0A, 0);  // capabilities: a 6-bit DAC
    memory.writeFar(at + 0x0E, FarPtr{MODE_LIST, ROM_SEG});
    memory.write16(at + 0x12, uint16_t(vramKb() / 64));
  }

  bool modeInformation(Memory& memory, uint16_t mode, uint32_t at) const {
    if ((mode & MODE_BITS) != MODE_640X480X256) return false;
    clear(memory, at, MODE_INFO_BYTES);
    memory.write16(at + 0x00, 0x001B);  // supported, extended information, colour, graphics
    memory.write8(at + 0x02, 0x05);     // window A: present, writable
    memory.write8(at + 0x03, 0x03);     // window B: present, readable
    memory.write16(at + 0x04, uint16_t(granularityKb_));
    memory.write16(at + 0x06, 64);
    memory.write16(at + 0x08, 0xA000);
    memory.write16(at + 0x0A, 0xA000);
    memory.writeFar(at + 0x0C, FarPtr{WINDOW_FUNCTION, ROM_SEG});
    memory.write16(at + 0x10, 640);
    memory.write16(at + 0x12, 640);
    memory.write16(at + 0x14, 480);
    memory.write8(at + 0x16, 8);   // character cell width
    memory.write8(at + 0x17, 16);  // and height
    memory.write8(at + 0x18, 1);   // planes
    memory.write8(at + 0x19, 8);   // bits per pixel
    memory.write8(at + 0x1A, 1);   // banks
    memory.write8(at + 0x1B, 4);   // packed pixel
    uint32_t pages = vramKb() * 1024u / (640u * 480u);
    memory.write8(at + 0x1D, uint8_t(pages ? pages - 1 : 0));  // image pages beyond the first
    return true;
  }

  bool setMode(VideoBios& bios, uint16_t bx) {
    uint16_t mode = bx & MODE_BITS;
    bool clear = (bx & KEEP_MEMORY) == 0;
    if (mode == MODE_640X480X256) {
      bios.setGraphicsMode(MODE_640X480X256, clear);
      return true;
    }
    return mode < 0x100 && bios.setStandardMode(uint8_t(mode), clear);
  }

  void windowControl(Vga& vga, Registers& r) {
    uint8_t window = r.BL();
    if (window > WINDOW_B || r.BH() > 1) {
      r.AX = FAILED;
      return;
    }
    if (r.BH() == 0) {
      position_[window] = r.DX;
      remap(vga);
    } else {
      r.DX = position_[window];
    }
    r.AX = OK;
  }

  void remap(Vga& vga) { vga.setWindowOffsets(position_[WINDOW_B] * unitBytes(), position_[WINDOW_A] * unitBytes()); }

  unsigned granularityKb_;
  uint16_t position_[2] = {0, 0};
};

}  // namespace

std::unique_ptr<Adapter> MakeVesa(unsigned vramKb, unsigned granularityKb, std::unique_ptr<Adapter> chip) {
  if (!chip) chip = MakePlainVga(vramKb);
  return std::make_unique<Vesa>(vramKb, granularityKb, std::move(chip));
}

}  // namespace machine
