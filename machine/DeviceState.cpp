#include "machine/DeviceState.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "machine/Machine.h"

namespace machine {

namespace {

constexpr uint16_t ATTRIBUTE_PORT = 0x3C0, SEQ_INDEX = 0x3C4, DAC_MASK = 0x3C6, DAC_READ_INDEX = 0x3C7;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8, GFX_INDEX = 0x3CE, CRTC_INDEX = 0x3D4, STATUS = 0x3DA;
constexpr VgaRegisterFile FILES[] = {VgaRegisterFile::Sequencer, VgaRegisterFile::Graphics, VgaRegisterFile::Crtc,
                                     VgaRegisterFile::Attribute};

}  // namespace

DeviceState::DeviceState(Machine& machine) : m_(machine), pit_(machine.pit), cpu_(machine.cpu) { keep(); }

// Straight to the VGA core, with no chip in front and no time charged: the
// chip's own registers are put back whole afterwards.
void DeviceState::settlePorts() {
  Vga& vga = m_.vga;
  vga.in(STATUS);
  vga.out(DAC_READ_INDEX, 0);
  vga.out(DAC_WRITE_INDEX, dacWriteIndex_);
}

void DeviceState::keep() {
  Vga& vga = m_.vga;
  board_ = m_.adapter().clone();
  if (!board_) std::abort();
  vga.setChipset(nullptr);
  dacWriteIndex_ = vga.in(DAC_WRITE_INDEX);
  dacMask_ = vga.in(DAC_MASK);
  settlePorts();
  vga.setChipset(&m_.adapter().registers());
  now_ = m_.clock.now();
  pit_ = m_.pit;
  dos_ = m_.dos.carried();
  cpu_ = m_.cpu;
  for (size_t f = 0; f < 4; ++f) {
    for (unsigned i = 0; i < 256; ++i) registers_[f][i] = vga.reg(FILES[f], uint8_t(i));
    indexes_[f] = vga.index(FILES[f]);
  }
  misc_ = vga.misc();
  readOffset_ = vga.readOffset();
  writeOffset_ = vga.writeOffset();
  graphics_ = vga.graphics();
  textMode_ = vga.textMode();
  auto dac = vga.palette();
  std::copy(dac.begin(), dac.end(), dac_.begin());
  biosMode_ = m_.videoBios.mode();
}

void DeviceState::restoreDac() {
  // The entries from the first that differs to the last, loaded as a program
  // would through the ports.
  Vga& vga = m_.vga;
  auto dac = vga.palette();
  auto first = std::mismatch(dac.begin(), dac.end(), dac_.begin()).first;
  if (first == dac.end()) return;
  size_t from = size_t(first - dac.begin()) / 3, to = dac_.size() / 3;
  while (to > from && std::equal(dac.begin() + 3 * (to - 1), dac.begin() + 3 * to, dac_.begin() + 3 * (to - 1))) --to;
  vga.loadDac(uint8_t(from), std::span<const uint8_t>(dac_).subspan(3 * from, 3 * (to - from)));
}

void DeviceState::restore() {
  m_.clock.setNow(now_);
  m_.pit = pit_;
  m_.dos.restore(dos_);
  m_.cpu = cpu_;
  Vga& vga = m_.vga;
  vga.setChipset(nullptr);
  for (size_t f = 0; f < 4; ++f) std::copy(registers_[f].begin(), registers_[f].end(), &vga.reg(FILES[f], 0));
  vga.setMisc(misc_);
  vga.setTextMode(textMode_);
  vga.setGraphics(graphics_);
  vga.out(SEQ_INDEX, indexes_[0]);
  vga.out(GFX_INDEX, indexes_[1]);
  vga.out(CRTC_INDEX, indexes_[2]);
  vga.in(STATUS);
  vga.out(ATTRIBUTE_PORT, indexes_[3]);
  restoreDac();
  vga.out(DAC_MASK, dacMask_);
  settlePorts();
  m_.adapter().restore(*board_);
  // The chip's own hooks, as installing the board gives them: a layer's
  // would only pass each port access on.
  vga.setChipset(&m_.adapter().registers());
  if (vga.readOffset() != readOffset_ || vga.writeOffset() != writeOffset_)
    vga.setWindowOffsets(readOffset_, writeOffset_);
  m_.videoBios.restoreMode(biosMode_);
}

}  // namespace machine
