// Oak Technology OTI-067. Index port 3DEh (its bits 5-7 read back 011, the
// chip's signature, with the index in bits 0-4) and data port 3DFh. The index
// stays as written; the BIOS's mode set does not choose one.
//   0Dh  bit 7: set on boards with 512 KB or more (read only)
//   11h  the 64 KB bank: bits 0-3 for writes, bits 4-7 for reads
#include <array>

#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint16_t INDEX_PORT = 0x3DE, DATA_PORT = 0x3DF;
constexpr uint8_t SIGNATURE = 0x60, INDEX_BITS = 0x1F, MEMORY = 0x0D, MEMORY_512K = 0x80, BANK = 0x11;

class Oak : public Adapter {
 public:
  using Adapter::Adapter;

  void install(Machine& machine) override {
    Adapter::install(machine);
    romText(machine, 0x1E, "OAK VGA");
  }

  bool in(Vga&, uint16_t port, uint8_t& value) override {
    if (port == INDEX_PORT)
      value = uint8_t(SIGNATURE | index_);
    else if (port == DATA_PORT)
      value = read(index_);
    else
      return false;
    return true;
  }

  bool out(Vga& vga, uint16_t port, uint8_t value) override {
    if (port == INDEX_PORT) {
      index_ = value & INDEX_BITS;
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
  uint8_t graphicsMode() const override { return 0x53; }

  uint8_t read(uint8_t index) const {
    if (index == MEMORY) return uint8_t((ext_[MEMORY] & ~MEMORY_512K) | (atLeast512K() ? MEMORY_512K : 0));
    return ext_[index];
  }

  void remap(Vga& vga) {
    uint8_t bank = ext_[BANK];
    vga.setWindowOffsets(uint32_t(bank >> 4) * 0x10000, uint32_t(bank & 0x0F) * 0x10000);
  }

  uint8_t index_ = 0;
  std::array<uint8_t, INDEX_BITS + 1> ext_{};
};

}  // namespace

std::unique_ptr<Adapter> MakeOak(unsigned vramKb) { return std::make_unique<Oak>(vramKb); }

}  // namespace machine
