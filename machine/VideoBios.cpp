#include "machine/VideoBios.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "machine/adapters/Adapter.h"

namespace machine {

namespace {
constexpr uint16_t MISC_WRITE = 0x3C2, GFX_INDEX = 0x3CE, GFX_DATA = 0x3CF;
constexpr uint8_t MISC_TEXT = 0x67, MISC_640X480 = 0xE3;
// Graphics register 06h: memory map B800 32 KB for text, A000 64 KB for graphics.
constexpr uint8_t GFX_MISC = 0x06, MAP_TEXT = 0x0E, MAP_GRAPHICS = 0x05;
constexpr uint32_t BDA_MODE = 0x449, BDA_COLUMNS = 0x44A;
constexpr uint32_t TEXT_COLOUR = 0xB8000, TEXT_MONO = 0xB0000;
constexpr uint32_t TEXT_CELLS = 80 * 25;
constexpr uint16_t BLANK_CELL = 0x0720;
// The standard 640x480 16-colour mode. The core shows display memory one byte
// per pixel, so its planar picture is not shown as such.
constexpr uint8_t MODE_VGA_16 = 0x12;
}  // namespace

VideoBios::VideoBios(Machine& machine) : m_(machine) {}

Memory& VideoBios::memory() { return m_.memory; }
Vga& VideoBios::vga() { return m_.vga; }

void VideoBios::call(Registers& r) {
  m_.checkBreak();
  if (adapter_ && adapter_->bios(*this, r)) return;
  switch (r.AH()) {
    case 0x00: setStandardMode(uint8_t(r.AL() & 0x7F), (r.AL() & 0x80) == 0); break;
    case 0x0F:
      r.setAL(m_.memory.read8(BDA_MODE));
      r.setAH(80);
      r.setBH(0);
      break;
    default: break;
  }
}

bool VideoBios::setStandardMode(uint8_t mode, bool clear) {
  if (mode == 3 || mode == 7) {
    enterMode(mode, false, clear);
    return true;
  }
  if (mode == MODE_VGA_16) {
    enterMode(mode, true, clear);
    return true;
  }
  return false;
}

void VideoBios::setGraphicsMode(uint16_t mode, bool clear) { enterMode(mode, true, clear); }

void VideoBios::enterMode(uint16_t mode, bool graphics, bool clear) {
  Vga& vga = m_.vga;
  // The registers every mode set programs; the chip then puts its own back
  // to their mode-set state, the window at bank 0.
  vga.out(MISC_WRITE, graphics ? MISC_640X480 : MISC_TEXT);
  vga.out(GFX_INDEX, GFX_MISC);
  vga.out(GFX_DATA, graphics ? MAP_GRAPHICS : MAP_TEXT);
  if (adapter_) adapter_->modeReset(vga);
  if (graphics) {
    vga.setGraphics(true);
    if (clear) std::memset(vga.vram().data(), 0, vga.vram().size());
  } else {
    uint8_t textMode = uint8_t(mode);
    vga.setTextMode(textMode);
    if (clear) {
      uint32_t at = textMode == 7 ? TEXT_MONO : TEXT_COLOUR;
      for (uint32_t i = 0; i < TEXT_CELLS; ++i) m_.memory.write16(at + i * 2, BLANK_CELL);
    }
  }
  mode_ = mode;
  m_.memory.write8(BDA_MODE, uint8_t(mode));
  m_.memory.write16(BDA_COLUMNS, 80);
  ++modeSets_;
}

}  // namespace machine
