/*
 * Allocates and frees conventional memory in the name of the player's process; a failure comes
 * back as false, with the reason left to the pending error text.
 */
#include "play/core/Memory.h"

#include <cstring>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/core/Texts.h"

namespace play {

bool MemAlloc(Player& p, uint32_t bytes, MemBlock& out) {
  out = MemBlock{};
  if (bytes == 0 || bytes > MEM_ALLOC_LIMIT) return ReportError(p, TEXT_MALLOC_TOO_BIG);
  // Rounds up to whole paragraphs: 100 bytes take 7, so size becomes 112. The largest request,
  // 65,520, takes 4,095, and its size still fits 16 bits.
  uint16_t paragraphs = uint16_t((bytes + 15) / 16);
  auto a = p.machine.dosMemory.allocate(paragraphs, p.process.psp);
  if (!DosCall(p, a.error)) return false;
  out.at = machine::FarPtr{0, a.segment};
  out.size = uint16_t(paragraphs * 16);
  return true;
}

bool MemAllocZeroed(Player& p, uint32_t bytes, MemBlock& out) {
  if (!MemAlloc(p, bytes, out)) return false;
  // Clears the rounded-up size, not just the bytes asked for.
  auto area = p.machine.memory.span(out.at.linear(), out.size);
  std::memset(area.data(), 0, area.size());
  return true;
}

bool MemFree(Player& p, machine::FarPtr& block) {
  if (block.isNull()) return true;
  machine::Seg seg = block.seg;
  block = machine::FarPtr{};
  return DosCall(p, p.machine.dosMemory.free(seg));
}

}  // namespace play
