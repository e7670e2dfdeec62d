// Compaq. Graphics 0Fh is the lock of the extension registers (graphics
// 40h-4Fh): written with 05h it opens them, any other value closes them; it
// reads back its low four bits. Closed, the extensions read FFh and take no
// writes. Extension 45h places the window for reads and writes in 4 KB
// units. The BIOS answers BF03h leaving AX as it was, with CL bit 6 set for a
// board that has the 256-colour modes.
#include <array>

#include "machine/Machine.h"
#include "machine/VideoBios.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint8_t GFX_LOCK = 0x0F, OPEN = 0x05, FIRST_EXTENSION = 0x40, LAST_EXTENSION = 0x4F, BANK = 0x45;
constexpr uint8_t HAS_256_COLOURS = 0x40;

class Compaq : public Adapter {
 public:
  using Adapter::Adapter;

  void install(Machine& machine) override {
    Adapter::install(machine);
    romText(machine, 0x1E, "COMPAQ VGA");
  }

  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Graphics) return false;
    if (index == GFX_LOCK) {
      value = vga.reg(file, GFX_LOCK) & 0x0F;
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
    if (index == GFX_LOCK) {
      open_ = value == OPEN;
    } else if (isExtension(index) && open_) {
      ext_[index - FIRST_EXTENSION] = value;
      if (index == BANK) remap(vga);
    }
  }

  bool bios(VideoBios& bios, Registers& r) override {
    if (r.AX != 0xBF03) return Adapter::bios(bios, r);
    r.setCL(HAS_256_COLOURS);
    return true;
  }

  void modeReset(Vga& vga) override {
    ext_[BANK - FIRST_EXTENSION] = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x2E; }
  static bool isExtension(uint8_t index) { return index >= FIRST_EXTENSION && index <= LAST_EXTENSION; }

  void remap(Vga& vga) {
    uint32_t offset = uint32_t(ext_[BANK - FIRST_EXTENSION]) * 0x1000;
    vga.setWindowOffsets(offset, offset);
  }

  bool open_ = false;
  std::array<uint8_t, LAST_EXTENSION - FIRST_EXTENSION + 1> ext_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeCompaq(unsigned vramKb) { return std::make_unique<Compaq>(vramKb); }

}  // namespace machine
