// Oak Technology OTI-067. Index port 3DEh (its bits 5-7 read back 011, the
// chip's signature, with the index in bits 0-4) and data port 3DFh. The
// BIOS's mode set does not choose an index.
//   0Dh  bit 7: set on boards with 512 KB or more (read only)
//   11h  the 64 KB bank: bits 0-3 for writes, bits 4-7 for reads
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "machine/adapters/IndexedChip.h"

namespace machine {

namespace {

class Oak : public BoardCopy<Oak, IndexedChip> {
 public:
  explicit Oak(unsigned vramKb) : BoardCopy(vramKb, "OAK VGA", {0x3DE, 0x1F, 0x60, 0x0D, 0x80, 0x11}) {}

 private:
  uint8_t graphicsMode() const override { return 0x53; }

  void mapBank(Vga& vga, uint8_t bankRegister) override {
    vga.setWindowOffsets(uint32_t(bankRegister >> 4) * 0x10000, uint32_t(bankRegister & 0x0F) * 0x10000);
  }
};

}  // namespace

std::unique_ptr<Adapter> MakeOak(unsigned vramKb) { return std::make_unique<Oak>(vramKb); }

}  // namespace machine
