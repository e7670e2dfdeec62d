// Trident 8800/8900. Sequencer 0Bh is the read-only version register and the
// switch between two register sets: reading it selects the "new" set,
// writing it the "old" one. Sequencers 0Dh and 0Eh are different registers
// in each set. New mode control 1 (sequencer 0Eh in the new set) holds the
// 64 KB bank in bits 0-3, for reads and writes; bit 1 is stored inverted
// and reads back as written.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint8_t SEQ_VERSION = 0x0B, SEQ_CONTROL2 = 0x0D, SEQ_CONTROL1 = 0x0E, INVERTED_BIT = 0x02;

class Trident : public BoardCopy<Trident> {
 public:
  Trident(unsigned vramKb, uint8_t version) : BoardCopy(vramKb, "TRIDENT MICROSYSTEMS VGA"), version_(version) {}

  bool readRegister(Vga&, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file != VgaRegisterFile::Sequencer) return false;
    switch (index) {
      case SEQ_VERSION:
        newSet_ = true;
        value = version_;
        return true;
      case SEQ_CONTROL2: value = control(SEQ_CONTROL2); return true;
      case SEQ_CONTROL1: value = uint8_t(control(SEQ_CONTROL1) ^ (newSet_ ? INVERTED_BIT : 0)); return true;
      default: return false;
    }
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file != VgaRegisterFile::Sequencer) return;
    if (index == SEQ_VERSION) {
      newSet_ = false;
    } else if (index == SEQ_CONTROL2 || index == SEQ_CONTROL1) {
      control(index) = index == SEQ_CONTROL1 && newSet_ ? uint8_t(value ^ INVERTED_BIT) : value;
      remap(vga);
    }
  }

  void modeReset(Vga& vga) override {
    newSet_ = true;
    newControl1_ = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x5D; }

  uint8_t& control(uint8_t index) {
    if (index == SEQ_CONTROL1) return newSet_ ? newControl1_ : oldControl1_;
    return newSet_ ? newControl2_ : oldControl2_;
  }

  void remap(Vga& vga) {
    uint32_t offset = uint32_t(newControl1_ & 0x0F) * 0x10000;
    vga.setWindowOffsets(offset, offset);
  }

  uint8_t version_;
  bool newSet_ = true;
  uint8_t oldControl1_ = 0, oldControl2_ = 0, newControl1_ = 0, newControl2_ = 0;
};

}  // namespace

std::unique_ptr<Adapter> MakeTrident(unsigned vramKb, uint8_t version) {
  return std::make_unique<Trident>(vramKb, version);
}

}  // namespace machine
