// Tseng Labs ET3000. Port 3CDh, the segment select, places the window in
// 64 KB units: bits 0-2 the write bank, bits 3-5 the read bank; bits 6-7 (the
// segment configuration, 01 for 64 KB segments) are kept as written.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

constexpr uint16_t SEGMENT_SELECT = 0x3CD;
constexpr uint8_t SEGMENTS_64K = 0x40;

class Tseng3000 : public BoardCopy<Tseng3000> {
 public:
  explicit Tseng3000(unsigned vramKb) : BoardCopy(vramKb, "TSENG LABS ET3000") {}

  bool in(Vga&, uint16_t port, uint8_t& value) override {
    if (port != SEGMENT_SELECT) return false;
    value = segment_;
    return true;
  }

  bool out(Vga& vga, uint16_t port, uint8_t value) override {
    if (port != SEGMENT_SELECT) return false;
    segment_ = value;
    remap(vga);
    return true;
  }

  void modeReset(Vga& vga) override {
    segment_ = SEGMENTS_64K;
    remap(vga);
  }

 private:
  uint8_t graphicsMode() const override { return 0x2E; }

  void remap(Vga& vga) {
    uint32_t writeBank = segment_ & 0x07u, readBank = (segment_ >> 3) & 0x07u;
    vga.setWindowOffsets(readBank * 0x10000, writeBank * 0x10000);
  }

  uint8_t segment_ = SEGMENTS_64K;
};

}  // namespace

std::unique_ptr<Adapter> MakeTseng3000(unsigned vramKb) { return std::make_unique<Tseng3000>(vramKb); }

}  // namespace machine
