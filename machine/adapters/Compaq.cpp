// Compaq. Graphics 0Fh is the lock of the extension registers (graphics
// 40h-4Fh): written with 05h it opens them, any other value closes them; it
// reads back its low four bits. Extension 45h places the window for reads and
// writes in 4 KB units. The BIOS answers BF03h leaving AX as it was, with CL
// bit 6 set for a board that has the 256-colour modes.
#include "machine/Machine.h"
#include "machine/VideoBios.h"
#include "machine/adapters/Adapters.h"
#include "machine/adapters/ExtensionRegisters.h"

namespace machine {

namespace {

constexpr uint8_t GFX_LOCK = 0x0F, OPEN = 0x05, BANK = 0x45, HAS_256_COLOURS = 0x40;

class Compaq : public BoardCopy<Compaq> {
 public:
  explicit Compaq(unsigned vramKb) : BoardCopy(vramKb, "COMPAQ VGA") {}

  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Graphics) return false;
    if (index != GFX_LOCK) return ext_.read(index, value);
    value = vga.reg(file, GFX_LOCK) & 0x0F;
    return true;
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Graphics) return;
    if (index == GFX_LOCK) ext_.open = value == OPEN;
    if (ext_.write(index, value) && index == BANK) remap(vga);
  }

  bool bios(VideoBios& bios, Registers& r) override {
    if (r.AX != 0xBF03) return Adapter::bios(bios, r);
    r.setCL(HAS_256_COLOURS);
    return true;
  }

  void modeReset(Vga& vga) override {
    ext_[BANK] = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x2E; }

  void remap(Vga& vga) {
    uint32_t offset = uint32_t(ext_[BANK]) * 0x1000;
    vga.setWindowOffsets(offset, offset);
  }

  KeyedRegisters<0x40, 0x4F> ext_;
};

}  // namespace

std::unique_ptr<Adapter> MakeCompaq(unsigned vramKb) { return std::make_unique<Compaq>(vramKb); }

}  // namespace machine
