// ATI VGA Wonder. The extended registers sit behind index port 1CEh and data
// port 1CFh.
//   B2h  bits 1-4: the 64 KB bank the window shows, for reads and writes
//   BBh  bit 5: set on boards with 512 KB or more (read only)
// The ROM carries ATI's signature "761295520" at 31h and the board code "31" at 40h.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "machine/adapters/IndexedChip.h"

namespace machine {

namespace {

constexpr uint16_t INDEX_PORT = 0x1CE;

class Ati : public BoardCopy<Ati, IndexedChip> {
 public:
  explicit Ati(unsigned vramKb) : BoardCopy(vramKb, "ATI VGA WONDER", {INDEX_PORT, 0xFF, 0x00, 0xBB, 0x20, 0xB2}) {}

  std::vector<PortRange> extraPorts() const override { return {{INDEX_PORT, uint16_t(INDEX_PORT + 1)}}; }

  void install(Machine& machine) override {
    IndexedChip::install(machine);
    romText(machine, 0x31, "761295520");
    romText(machine, 0x40, "31");
  }

 private:
  uint8_t graphicsMode() const override { return 0x62; }

  void mapBank(Vga& vga, uint8_t bankRegister) override {
    uint32_t offset = uint32_t((bankRegister >> 1) & 0x0F) * 0x10000;
    vga.setWindowOffsets(offset, offset);
  }
};

}  // namespace

std::unique_ptr<Adapter> MakeAti(unsigned vramKb) { return std::make_unique<Ati>(vramKb); }

}  // namespace machine
