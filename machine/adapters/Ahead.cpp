// Ahead Systems V5000, revisions A and B. Graphics 0Fh opens the extension
// registers when written with 20h (any other value closes them); its low four
// bits read back the chip revision, 0 for A and 1 for B. Closed, the
// extensions (graphics 0Ch-0Eh) read FFh and take no writes.
//   A: graphics 00h bits 0-2 are bank bits 1-3 and misc output bit 5 bank
//      bit 0, while the extensions are open; reads and writes share the bank.
//   B: extension 0Dh, low four bits the write bank, high four the read bank.
#include <array>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint8_t GFX_SET_RESET = 0x00, GFX_ENABLE = 0x0F, OPEN = 0x20;
constexpr uint8_t FIRST_EXTENSION = 0x0C, LAST_EXTENSION = 0x0E, BANK_B = 0x0D, MISC_BANK_BIT0 = 0x20;

class Ahead : public Adapter {
 public:
  Ahead(unsigned vramKb, uint8_t revision) : Adapter(vramKb), revision_(uint8_t(revision & 0x0F)) {}

  void install(Machine& machine) override {
    Adapter::install(machine);
    romText(machine, 0x1E, "AHEAD SYSTEMS VGA");
  }

  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Graphics) return false;
    if (index == GFX_ENABLE) {
      value = uint8_t((vga.reg(file, GFX_ENABLE) & 0xF0) | revision_);
      return true;
    }
    if (isExtension(index) && open_) {
      value = ext_[index - FIRST_EXTENSION];
      return true;
    }
    return false;
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Graphics) return;
    if (index == GFX_ENABLE) {
      open_ = value == OPEN;
      remap(vga);
    } else if (isExtension(index) && open_) {
      ext_[index - FIRST_EXTENSION] = value;
      if (index == BANK_B) remap(vga);
    } else if (index == GFX_SET_RESET) {
      remap(vga);
    }
  }

  void miscWritten(Vga& vga, uint8_t) override { remap(vga); }

  void modeReset(Vga& vga) override {
    vga.reg(VgaRegisterFile::Graphics, GFX_SET_RESET) &= 0xF8;
    vga.setMisc(vga.misc() & ~MISC_BANK_BIT0);
    ext_[BANK_B - FIRST_EXTENSION] = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x61; }
  bool isRevisionA() const { return revision_ == 0; }
  static bool isExtension(uint8_t index) { return index >= FIRST_EXTENSION && index <= LAST_EXTENSION; }

  void remap(Vga& vga) {
    uint32_t readBank = 0, writeBank = 0;
    if (isRevisionA()) {
      if (open_)
        readBank = writeBank = ((vga.reg(VgaRegisterFile::Graphics, GFX_SET_RESET) & 0x07u) << 1) |
                               ((vga.misc() & MISC_BANK_BIT0) ? 1u : 0u);
    } else {
      uint8_t bank = ext_[BANK_B - FIRST_EXTENSION];
      writeBank = bank & 0x0Fu;
      readBank = bank >> 4;
    }
    vga.setWindowOffsets(readBank * 0x10000, writeBank * 0x10000);
  }

  uint8_t revision_;
  bool open_ = false;
  std::array<uint8_t, LAST_EXTENSION - FIRST_EXTENSION + 1> ext_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeAhead(unsigned vramKb, uint8_t revision) {
  return std::make_unique<Ahead>(vramKb, revision);
}

}  // namespace machine
