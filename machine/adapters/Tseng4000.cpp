// Tseng Labs ET4000. Port 3CDh, the segment select, places the window in
// 64 KB units: bits 0-3 the write bank, bits 4-7 the read bank. The extended
// CRTC registers 30h-37h answer only while the key is set, that is while the
// Hercules compatibility register (3BFh) holds 03h and the display mode
// control register (3D8h) A0h; CRTC 33h (extended start address, four bits)
// answers always. The BIOS leaves the key set.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "machine/adapters/ExtensionRegisters.h"

namespace machine {

namespace {

constexpr uint16_t SEGMENT_SELECT = 0x3CD, HERCULES_COMPAT = 0x3BF, MODE_CONTROL = 0x3D8;
constexpr uint8_t KEY_HERCULES = 0x03, KEY_MODE = 0xA0, START_HIGH = 0x33;

class Tseng4000 : public BoardCopy<Tseng4000> {
 public:
  explicit Tseng4000(unsigned vramKb) : BoardCopy(vramKb, "TSENG LABS ET4000") { crtc_.open = true; }

  bool in(Vga&, uint16_t port, uint8_t& value) override {
    if (port == SEGMENT_SELECT)
      value = segment_;
    else if (port != HERCULES_COMPAT && port != MODE_CONTROL)
      return false;  // those two are write-only
    return true;
  }

  bool out(Vga& vga, uint16_t port, uint8_t value) override {
    switch (port) {
      case SEGMENT_SELECT:
        segment_ = value;
        remap(vga);
        return true;
      case HERCULES_COMPAT: hercules_ = value; break;
      case MODE_CONTROL: modeControl_ = value; break;
      default: return false;
    }
    crtc_.open = hercules_ == KEY_HERCULES && modeControl_ == KEY_MODE;
    return true;
  }

  bool readRegister(Vga&, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Crtc) return false;
    if (index != START_HIGH) return crtc_.read(index, value);
    value = startHigh_;
    return true;
  }

  void registerWritten(Vga&, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Crtc) return;
    if (index == START_HIGH)
      startHigh_ = value & 0x0F;
    else
      crtc_.write(index, value);
  }

  void modeReset(Vga& vga) override {
    segment_ = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x2E; }

  void remap(Vga& vga) {
    uint32_t writeBank = segment_ & 0x0Fu, readBank = segment_ >> 4;
    vga.setWindowOffsets(readBank * 0x10000, writeBank * 0x10000);
  }

  uint8_t segment_ = 0, startHigh_ = 0;
  uint8_t hercules_ = KEY_HERCULES, modeControl_ = KEY_MODE;
  KeyedRegisters<0x30, 0x37> crtc_;
};

}  // namespace

std::unique_ptr<Adapter> MakeTseng4000(unsigned vramKb) { return std::make_unique<Tseng4000>(vramKb); }

}  // namespace machine
