// Tseng Labs ET4000. Port 3CDh, the segment select, places the window in
// 64 KB units: bits 0-3 the write bank, bits 4-7 the read bank. The extended
// CRTC registers 30h-37h answer only while the key is set, that is while the
// Hercules compatibility register (3BFh) holds 03h and the display mode
// control register (3D8h) A0h; CRTC 33h (extended start address, four bits)
// answers always. The BIOS leaves the key set.
#include <array>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint16_t SEGMENT_SELECT = 0x3CD, HERCULES_COMPAT = 0x3BF, MODE_CONTROL = 0x3D8;
constexpr uint8_t KEY_HERCULES = 0x03, KEY_MODE = 0xA0;
constexpr uint8_t FIRST_EXTENSION = 0x30, LAST_EXTENSION = 0x37, START_HIGH = 0x33;

class Tseng4000 : public Adapter {
 public:
  using Adapter::Adapter;

  void install(Machine& machine) override {
    Adapter::install(machine);
    romText(machine, 0x1E, "TSENG LABS ET4000");
  }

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
      case HERCULES_COMPAT: hercules_ = value; return true;
      case MODE_CONTROL: modeControl_ = value; return true;
      default: return false;
    }
  }

  bool readRegister(Vga&, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Crtc || !answers(index)) return false;
    value = crtc_[index - FIRST_EXTENSION];
    return true;
  }

  void registerWritten(Vga&, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Crtc || !answers(index)) return;
    crtc_[index - FIRST_EXTENSION] = index == START_HIGH ? uint8_t(value & 0x0F) : value;
  }

  void modeReset(Vga& vga) override {
    segment_ = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x2E; }

  bool keySet() const { return hercules_ == KEY_HERCULES && modeControl_ == KEY_MODE; }
  bool answers(uint8_t index) const {
    return index == START_HIGH || (index >= FIRST_EXTENSION && index <= LAST_EXTENSION && keySet());
  }

  void remap(Vga& vga) {
    uint32_t writeBank = segment_ & 0x0Fu, readBank = segment_ >> 4;
    vga.setWindowOffsets(readBank * 0x10000, writeBank * 0x10000);
  }

  uint8_t segment_ = 0;
  uint8_t hercules_ = KEY_HERCULES, modeControl_ = KEY_MODE;
  std::array<uint8_t, LAST_EXTENSION - FIRST_EXTENSION + 1> crtc_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeTseng4000(unsigned vramKb) { return std::make_unique<Tseng4000>(vramKb); }

}  // namespace machine
