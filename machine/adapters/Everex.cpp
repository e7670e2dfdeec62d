// Everex boards. Their BIOS answers function 7000h with the board number in
// DX (low four bits the revision) and the memory size in CH bits 6-7
// (0 = 256 KB, 1 = 512 KB, 2 = 1 MB, 3 = 2 MB), and sets its extended modes
// with AX=0070h and the mode number in BL (30h: 640x480x256). The BIOS sits
// on Everex's own chip or on a Trident or ET4000 chip.
//
// Everex's own chip banks the window with two registers:
//   sequencer 08h  bit 7: bank bit 0; bit 6: bank bit 2
//   misc output    bit 5: the inverse of bank bit 1
// Bank bit 2 is what lets a board with more than 256 KB reach the whole
// 640x480 frame.
#include "machine/Machine.h"
#include "machine/VideoBios.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint8_t SEQ_BANK = 0x08, BANK_BIT0 = 0x80, BANK_BIT2 = 0x40, MISC_BANK_BIT1_CLEAR = 0x20;
constexpr uint8_t EVEREX_EXTENDED_MODE = 0x70, MODE_640X480X256 = 0x30;

class EverexChip : public BoardCopy<EverexChip> {
 public:
  explicit EverexChip(unsigned vramKb) : BoardCopy(vramKb, "EVEREX VGA") {}

  bool readRegister(Vga&, VgaRegisterFile file, uint8_t index, uint8_t&) override {
    return file == VgaRegisterFile::Sequencer && index == SEQ_BANK;
  }
  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t) override {
    if (file == VgaRegisterFile::Sequencer && index == SEQ_BANK) remap(vga);
  }
  void miscWritten(Vga& vga, uint8_t) override { remap(vga); }

  void modeReset(Vga& vga) override {
    vga.reg(VgaRegisterFile::Sequencer, SEQ_BANK) &= uint8_t(~(BANK_BIT0 | BANK_BIT2));
    vga.setMisc(vga.misc() | MISC_BANK_BIT1_CLEAR);
    remap(vga);
  }

 private:
  static void remap(Vga& vga) {
    uint8_t seq = vga.reg(VgaRegisterFile::Sequencer, SEQ_BANK);
    uint32_t bank =
        ((seq & BANK_BIT0) ? 1u : 0u) | ((vga.misc() & MISC_BANK_BIT1_CLEAR) ? 0u : 2u) | ((seq & BANK_BIT2) ? 4u : 0u);
    vga.setWindowOffsets(bank * 0x10000, bank * 0x10000);
  }
};

class EverexBios : public BoardCopy<EverexBios, AdapterLayer> {
 public:
  EverexBios(uint16_t board, unsigned vramKb, std::unique_ptr<Adapter> chip)
      : BoardCopy(vramKb, std::move(chip)), board_(board) {}

  void install(Machine& machine) override {
    AdapterLayer::install(machine);
    romText(machine, 0x100, "EVEREX SYSTEMS");
  }

  bool bios(VideoBios& bios, Registers& r) override {
    if (r.AX == 0x7000) {
      r.setAL(0x70);
      r.setCH(uint8_t(memoryCode() << 6));
      r.DX = board_;
      return true;
    }
    if (r.AH() == 0x00 && (r.AL() & 0x7F) == EVEREX_EXTENDED_MODE) {
      // Modes the board does not have leave the adapter as it was.
      if (r.BL() == MODE_640X480X256) bios.setGraphicsMode(MODE_640X480X256, (r.AL() & 0x80) == 0);
      return true;
    }
    return AdapterLayer::bios(bios, r);
  }

 private:
  uint8_t memoryCode() const {
    if (vramKb() >= 2048) return 3;
    if (vramKb() >= 1024) return 2;
    return atLeast512K() ? 1 : 0;
  }

  uint16_t board_;
};

}  // namespace

std::unique_ptr<Adapter> MakeEverexChip(unsigned vramKb) { return std::make_unique<EverexChip>(vramKb); }

std::unique_ptr<Adapter> MakeEverexBios(uint16_t boardNumber, std::unique_ptr<Adapter> chip) {
  unsigned vramKb = chip->vramKb();
  return std::make_unique<EverexBios>(boardNumber, vramKb, std::move(chip));
}

}  // namespace machine
