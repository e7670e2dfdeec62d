// Ahead Systems V5000, revisions A and B. Graphics 0Fh opens the extension
// registers (graphics 0Ch-0Eh) when written with 20h; any other value closes
// them. Its low four bits read back the chip revision, 0 for A and 1 for B.
//   A: graphics 00h bits 0-2 are bank bits 1-3 and misc output bit 5 bank
//      bit 0, while the extensions are open; reads and writes share the bank.
//   B: extension 0Dh, low four bits the write bank, high four the read bank.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "machine/adapters/ExtensionRegisters.h"

namespace machine {

namespace {

constexpr uint8_t GFX_SET_RESET = 0x00, GFX_ENABLE = 0x0F, OPEN = 0x20, BANK_B = 0x0D, MISC_BANK_BIT0 = 0x20;

class Ahead : public BoardCopy<Ahead> {
 public:
  Ahead(unsigned vramKb, uint8_t revision)
      : BoardCopy(vramKb, "AHEAD SYSTEMS VGA"), revision_(uint8_t(revision & 0x0F)) {}

  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Graphics) return false;
    if (index != GFX_ENABLE) return ext_.read(index, value);
    value = uint8_t((vga.reg(file, GFX_ENABLE) & 0xF0) | revision_);
    return true;
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Graphics) return;
    if (index == GFX_ENABLE) ext_.open = value == OPEN;
    bool bankWritten = ext_.write(index, value) && index == BANK_B;
    if (bankWritten || index == GFX_ENABLE || index == GFX_SET_RESET) remap(vga);
  }

  void miscWritten(Vga& vga, uint8_t) override { remap(vga); }

  void modeReset(Vga& vga) override {
    vga.reg(VgaRegisterFile::Graphics, GFX_SET_RESET) &= 0xF8;
    vga.setMisc(vga.misc() & ~MISC_BANK_BIT0);
    ext_[BANK_B] = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x61; }
  bool isRevisionA() const { return revision_ == 0; }

  void remap(Vga& vga) {
    uint32_t readBank = 0, writeBank = 0;
    if (isRevisionA()) {
      if (ext_.open)
        readBank = writeBank = ((vga.reg(VgaRegisterFile::Graphics, GFX_SET_RESET) & 0x07u) << 1) |
                               ((vga.misc() & MISC_BANK_BIT0) ? 1u : 0u);
    } else {
      writeBank = ext_[BANK_B] & 0x0Fu;
      readBank = ext_[BANK_B] >> 4;
    }
    vga.setWindowOffsets(readBank * 0x10000, writeBank * 0x10000);
  }

  uint8_t revision_;
  KeyedRegisters<0x0C, 0x0E> ext_;
};

}  // namespace

std::unique_ptr<Adapter> MakeAhead(unsigned vramKb, uint8_t revision) {
  return std::make_unique<Ahead>(vramKb, revision);
}

}  // namespace machine
