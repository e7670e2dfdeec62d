#include "machine/adapters/Adapter.h"

#include <cstring>

#include "machine/Machine.h"
#include "machine/VideoBios.h"

namespace machine {

namespace {
constexpr Seg VIDEO_ROM = 0xC000;
constexpr uint8_t ROM_BLOCKS = 0x40;  // 32 KB, in 512-byte units
}  // namespace

void Adapter::install(Machine& machine) {
  // An option ROM header: the signature, its size and the entry the BIOS calls at start.
  uint32_t rom = linearOf(VIDEO_ROM, 0);
  machine.memory.write8(rom, 0x55);
  machine.memory.write8(rom + 1, 0xAA);
  machine.memory.write8(rom + 2, ROM_BLOCKS);
  machine.memory.write8(rom + 3, 0xCB);  // RETF: the set-up already happened
  romText(machine, 0x1E, maker_);
}

bool Adapter::bios(VideoBios& bios, Registers& r) {
  uint8_t mode = graphicsMode();
  if (r.AH() != 0x00 || mode == 0 || (r.AL() & 0x7F) != mode) return false;
  bios.setGraphicsMode(mode, (r.AL() & 0x80) == 0);
  return true;
}

void Adapter::romText(Machine& machine, uint16_t offset, const char* text) {
  for (uint32_t i = 0; text[i]; ++i) machine.memory.write8(linearOf(VIDEO_ROM, uint16_t(offset + i)), uint8_t(text[i]));
}

void AdapterLayer::install(Machine& machine) {
  if (chip_)
    chip_->install(machine);
  else
    Adapter::install(machine);
}

}  // namespace machine
