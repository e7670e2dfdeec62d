// Paradise / Western Digital PVGA. Graphics 0Fh (PR5) is the lock of the
// extension registers PR0-PR4 (graphics 09h-0Eh): they take writes only while
// its low three bits are 5, and read back at any time. PR0A (graphics 09h)
// places the window for reads and writes in 4 KB units. The ROM carries
// "VGA=" at 7Dh.
#include <array>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint8_t FIRST_EXTENSION = 0x09, LAST_EXTENSION = 0x0E, PR0A = 0x09, PR5 = 0x0F;
constexpr uint8_t UNLOCKED = 0x05;

class Paradise : public BoardCopy<Paradise> {
 public:
  explicit Paradise(unsigned vramKb) : BoardCopy(vramKb, "PARADISE VGA") {}

  void install(Machine& machine) override {
    Adapter::install(machine);
    romText(machine, 0x7D, "VGA=");
  }

  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Graphics) return false;
    if (isExtension(index)) {
      value = pr_[index - FIRST_EXTENSION];
      return true;
    }
    if (index == PR5) {
      value = vga.reg(file, PR5);
      return true;
    }
    return false;
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Graphics || !isExtension(index) || !unlocked(vga)) return;
    pr_[index - FIRST_EXTENSION] = value;
    if (index == PR0A) remap(vga);
  }

  void modeReset(Vga& vga) override {
    pr_[0] = 0;
    vga.reg(VgaRegisterFile::Graphics, PR5) = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x5F; }

  static bool isExtension(uint8_t index) { return index >= FIRST_EXTENSION && index <= LAST_EXTENSION; }
  static bool unlocked(Vga& vga) { return (vga.reg(VgaRegisterFile::Graphics, PR5) & 0x07) == UNLOCKED; }

  void remap(Vga& vga) {
    uint32_t offset = uint32_t(pr_[0]) * 0x1000;
    vga.setWindowOffsets(offset, offset);
  }

  std::array<uint8_t, LAST_EXTENSION - FIRST_EXTENSION + 1> pr_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeParadise(unsigned vramKb) { return std::make_unique<Paradise>(vramKb); }

}  // namespace machine
