#include "play/core/Banner.h"

#include <cstring>

#include "machine/Machine.h"
#include "play/core/Texts.h"
#include "play/core/Streams.h"

namespace play {

void PrintBanner(Player& p) {
  // The text goes through the scratch area, where the system call reads it.
  auto scratch = p.scratch();
  static_assert(sizeof(BANNER) <= ImageLayout::SCRATCH_BYTES);
  std::memcpy(scratch.data(), BANNER, sizeof(BANNER));
  p.machine.dos.printString(machine::FarPtr{ImageLayout::SCRATCH_OFFSET, p.dataSeg});
}

void PrintUsage(Player& p) {
  uint16_t written;  // the console takes it all; nothing to report if not
  StreamWrite(p, 1, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(USAGE_TEXT), sizeof(USAGE_TEXT) - 1),
              written);
}

}  // namespace play
