// Chips and Technologies 82C45x. The extension registers (index port 3D6h,
// data port 3D7h) answer only once enabled, by a small key: port 46E8h with
// bit 4 set puts the chip in set-up mode, where port 103h bit 7 enables them;
// 46E8h without bit 4 leaves set-up. Extension 10h places the window for
// reads and writes in 16 KB units. The BIOS answers 5F00h with AL = 5Fh and
// the memory in BH (0 = 256 KB, 1 = 512 KB, 2 = 1 MB).
#include <array>

#include "machine/Machine.h"
#include "machine/VideoBios.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint16_t SETUP_PORT = 0x46E8, ENABLE_PORT = 0x103, INDEX_PORT = 0x3D6, DATA_PORT = 0x3D7;
constexpr uint8_t SETUP_MODE = 0x10, EXTENSIONS_ON = 0x80, BANK = 0x10, CHIP_82C452 = 0x20;

class ChipsTech : public BoardCopy<ChipsTech> {
 public:
  explicit ChipsTech(unsigned vramKb) : BoardCopy(vramKb, "CHIPS AND TECHNOLOGIES VGA") {}

  std::vector<PortRange> extraPorts() const override {
    return {{SETUP_PORT, uint16_t(SETUP_PORT + 1)}, {ENABLE_PORT, uint16_t(ENABLE_PORT + 1)}};
  }

  bool in(Vga&, uint16_t port, uint8_t& value) override {
    switch (port) {
      case ENABLE_PORT: value = setup_ ? enable_ : 0xFF; return true;
      case INDEX_PORT: value = enabled() ? index_ : 0xFF; return true;
      case DATA_PORT: value = enabled() ? ext_[index_ & 0x7F] : 0xFF; return true;
      default: return port == SETUP_PORT || port == SETUP_PORT + 1 || port == ENABLE_PORT + 1;
    }
  }

  bool out(Vga& vga, uint16_t port, uint8_t value) override {
    switch (port) {
      case SETUP_PORT: setup_ = (value & SETUP_MODE) != 0; return true;
      case ENABLE_PORT:
        if (setup_) enable_ = value;
        return true;
      case INDEX_PORT:
        if (enabled()) index_ = value;
        return true;
      case DATA_PORT:
        if (enabled()) {
          ext_[index_ & 0x7F] = value;
          if ((index_ & 0x7F) == BANK) remap(vga);
        }
        return true;
      default: return port == SETUP_PORT + 1 || port == ENABLE_PORT + 1;
    }
  }

  bool bios(VideoBios& bios, Registers& r) override {
    if (r.AX != 0x5F00) return Adapter::bios(bios, r);
    r.setAL(0x5F);
    r.setBL(CHIP_82C452);
    r.setBH(vramKb() >= 1024 ? 2 : atLeast512K() ? 1 : 0);
    return true;
  }

  void modeReset(Vga& vga) override {
    ext_[BANK] = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x79; }
  bool enabled() const { return (enable_ & EXTENSIONS_ON) != 0; }

  void remap(Vga& vga) {
    uint32_t offset = uint32_t(ext_[BANK]) * 0x4000;
    vga.setWindowOffsets(offset, offset);
  }

  bool setup_ = false;
  uint8_t enable_ = 0, index_ = 0;
  std::array<uint8_t, 0x80> ext_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeChipsTech(unsigned vramKb) { return std::make_unique<ChipsTech>(vramKb); }

}  // namespace machine
