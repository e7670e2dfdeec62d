// Video Seven. Sequencer 06h is the key to the extension registers
// (sequencer 80h-FFh): writing EAh opens them and makes it read 1, any other
// value closes them and makes it read 0. The 64 KB bank is spread over three
// registers:
//   extension F9h  bit 0: bank bit 0
//   misc output    bit 5: bank bit 1
//   extension F6h  bits 2-3: write bank bits 2-3; bits 0-1: read bank bits 2-3
// The BIOS answers 6F00h with BX = 5637h ("V7"), 6F07h with the memory in
// AH bits 0-6 (256 KB units; bit 7 set for video RAM), and 6F05h sets the
// extended mode in BL (67h: 640x480x256).
#include "machine/Machine.h"
#include "machine/VideoBios.h"
#include "machine/adapters/Adapters.h"
#include "machine/adapters/ExtensionRegisters.h"

namespace machine {

namespace {

constexpr uint8_t SEQ_KEY = 0x06, OPEN_KEY = 0xEA;
constexpr uint8_t EXT_BANK_HIGH = 0xF6, EXT_BANK_BIT0 = 0xF9, MISC_BANK_BIT1 = 0x20;
constexpr uint8_t MODE_640X480X256 = 0x67, VIDEO_RAM = 0x80;

class Video7 : public BoardCopy<Video7> {
 public:
  explicit Video7(unsigned vramKb) : BoardCopy(vramKb, "VIDEO SEVEN VGA") {}

  bool readRegister(Vga&, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Sequencer) return false;
    if (index != SEQ_KEY) return ext_.read(index, value);
    value = ext_.open ? 1 : 0;
    return true;
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Sequencer) return;
    if (index == SEQ_KEY) ext_.open = value == OPEN_KEY;
    if (ext_.write(index, value) && (index == EXT_BANK_HIGH || index == EXT_BANK_BIT0)) remap(vga);
  }

  void miscWritten(Vga& vga, uint8_t) override { remap(vga); }

  bool bios(VideoBios& bios, Registers& r) override {
    switch (r.AX) {
      case 0x6F00: r.BX = 0x5637; return true;
      case 0x6F07:
        r.setAH(uint8_t(quarterMegabytes() | VIDEO_RAM));
        r.setAL(0x6F);
        return true;
      case 0x6F05:
        if (r.BL() == MODE_640X480X256) bios.setGraphicsMode(MODE_640X480X256, true);
        return true;
      default: return Adapter::bios(bios, r);
    }
  }

  void modeReset(Vga& vga) override {
    ext_[EXT_BANK_HIGH] &= 0xF0;
    ext_[EXT_BANK_BIT0] = 0;
    vga.setMisc(vga.misc() & ~MISC_BANK_BIT1);
    remap(vga);
  }

 private:
  void remap(Vga& vga) {
    uint8_t high = ext_[EXT_BANK_HIGH];
    uint32_t low = (ext_[EXT_BANK_BIT0] & 1u) | ((vga.misc() & MISC_BANK_BIT1) ? 2u : 0u);
    uint32_t writeBank = (high & 0x0Cu) | low;
    uint32_t readBank = ((high & 0x03u) << 2) | low;
    vga.setWindowOffsets(readBank * 0x10000, writeBank * 0x10000);
  }

  KeyedRegisters<0x80, 0xFF> ext_;
};

}  // namespace

std::unique_ptr<Adapter> MakeVideo7(unsigned vramKb) { return std::make_unique<Video7>(vramKb); }

}  // namespace machine
