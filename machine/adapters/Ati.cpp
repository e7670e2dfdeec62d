// ATI VGA Wonder. The extended registers sit behind index port 1CEh and data
// port 1CFh; the index stays as written, so a read-modify-write needs one
// index write.
//   B2h  bits 1-4: the 64 KB bank the window shows, for reads and writes
//   BBh  bit 5: set on boards with 512 KB or more (read only)
// The ROM carries ATI's signature "761295520" at 31h and the board code "31" at 40h.
#include <array>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint16_t INDEX_PORT = 0x1CE, DATA_PORT = 0x1CF;
constexpr uint8_t BANK = 0xB2, MEMORY = 0xBB, MEMORY_512K = 0x20;

class Ati : public Adapter {
 public:
  using Adapter::Adapter;

  std::vector<PortRange> extraPorts() const override { return {{INDEX_PORT, DATA_PORT}}; }

  void install(Machine& machine) override {
    Adapter::install(machine);
    romText(machine, 0x31, "761295520");
    romText(machine, 0x40, "31");
  }

  bool in(Vga&, uint16_t port, uint8_t& value) override {
    if (port == INDEX_PORT)
      value = index_;
    else if (port == DATA_PORT)
      value = read(index_);
    else
      return false;
    return true;
  }

  bool out(Vga& vga, uint16_t port, uint8_t value) override {
    if (port == INDEX_PORT) {
      index_ = value;
    } else if (port == DATA_PORT) {
      ext_[index_] = value;
      if (index_ == BANK) remap(vga);
    } else {
      return false;
    }
    return true;
  }

  void modeReset(Vga& vga) override {
    ext_[BANK] = 0;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x62; }

  uint8_t read(uint8_t index) const {
    if (index == MEMORY) return uint8_t((ext_[MEMORY] & ~MEMORY_512K) | (atLeast512K() ? MEMORY_512K : 0));
    return ext_[index];
  }

  void remap(Vga& vga) {
    uint32_t offset = uint32_t((ext_[BANK] >> 1) & 0x0F) * 0x10000;
    vga.setWindowOffsets(offset, offset);
  }

  uint8_t index_ = 0;
  std::array<uint8_t, 256> ext_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeAti(unsigned vramKb) { return std::make_unique<Ati>(vramKb); }

}  // namespace machine
