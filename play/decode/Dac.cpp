// The way to the DAC: the DacBuffer, its upload and the retrace wait.
#include <algorithm>

#include "machine/Machine.h"
#include "play/decode/CpuRoutines.h"
#include "play/decode/Palette.h"

namespace play {

namespace {
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;
constexpr uint16_t INPUT_STATUS = 0x3DA;
constexpr uint8_t IN_RETRACE = 0x08;
}  // namespace

// Low byte first, capped at 256 entries so that an upload sends at most 768 data bytes: a stored
// 300 reads back as 256.
uint16_t DacBuffer::count() const { return std::min<uint16_t>(uint16_t(bytes[1] | bytes[2] << 8), 256); }

void DacBuffer::setCount(uint16_t n) {
  bytes[1] = uint8_t(n);
  bytes[2] = uint8_t(n >> 8);
}

void UploadDac(Player& p) { SelectedCpuRoutines(p).UploadDac(p); }

void UploadDacByByte(Player& p) {
  DacBuffer dac(p);
  machine::IoBus& io = p.machine.io;
  // Written once, since the DAC moves on to the next entry by itself after three data writes.
  io.out8(DAC_WRITE_INDEX, dac.start());
  const uint8_t* data = dac.entry(0);
  for (uint32_t i = 0, n = 3u * dac.count(); i < n; ++i) io.out8(DAC_DATA, data[i]);
}

void UploadDacString(Player& p) {
  DacBuffer dac(p);
  machine::IoBus& io = p.machine.io;
  io.out8(DAC_WRITE_INDEX, dac.start());
  io.outString(DAC_DATA, std::span<const uint8_t>(dac.entry(0), 3u * dac.count()));
}

void WaitRetrace(Player& p, uint8_t count) {
  machine::IoBus& io = p.machine.io;
  for (unsigned i = 0; i < count; ++i) {
    // Lets a retrace already under way finish first; without this, a count of 2 could run out
    // within a single retrace. A count of 0 returns at once.
    while (io.in8(INPUT_STATUS) & IN_RETRACE) {
    }
    while (!(io.in8(INPUT_STATUS) & IN_RETRACE)) {
    }
  }
}

}  // namespace play
