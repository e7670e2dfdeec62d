// Cirrus Logic chips with the sequencer-06h extension key. CRTC 1Fh reads
// the key: the start address high register (CRTC 0Ch) XOR EAh. Writing the
// key to sequencer 06h opens the extension registers and makes it read 1;
// any other value closes them and makes it read 0. The chip's 640x480 mode
// is the standard 16-colour mode 12h; its banking is not modelled, as nothing
// here draws on it in a banked mode.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint8_t CRTC_START_HIGH = 0x0C, CRTC_KEY = 0x1F, SEQ_KEY = 0x06, KEY_XOR = 0xEA;

class Cirrus : public BoardCopy<Cirrus> {
 public:
  explicit Cirrus(unsigned vramKb) : BoardCopy(vramKb, "CIRRUS LOGIC VGA") {}

  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file == VgaRegisterFile::Crtc && index == CRTC_KEY) {
      value = key(vga);
      return true;
    }
    if (file == VgaRegisterFile::Sequencer && index == SEQ_KEY) {
      value = open_ ? 1 : 0;
      return true;
    }
    return false;
  }

  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) override {
    if (file == VgaRegisterFile::Sequencer && index == SEQ_KEY) open_ = value == key(vga);
  }

 private:
  static uint8_t key(Vga& vga) { return uint8_t(vga.reg(VgaRegisterFile::Crtc, CRTC_START_HIGH) ^ KEY_XOR); }

  bool open_ = false;
};

}  // namespace

std::unique_ptr<Adapter> MakeCirrus(unsigned vramKb) { return std::make_unique<Cirrus>(vramKb); }

}  // namespace machine
