#include "machine/DosMemory.h"

#include <algorithm>

namespace machine {

namespace {
constexpr uint8_t MID = 'M';
constexpr uint8_t LAST = 'Z';
}  // namespace

DosMemory::DosMemory(Memory& memory, Seg firstMcb, Seg top) : memory_(memory), first_(firstMcb), top_(top) {
  writeMcb(first_, LAST, OWNER_FREE, uint16_t(top_ - first_ - 1));
}

// Flattened: the memory's accessors are this file's own copies, not ones
// the linker may take from code built with other options (a fuzz build
// traces comparisons there), at every step of a walk along the chain.
[[gnu::flatten]] bool DosMemory::readMcb(Seg at, Mcb& out) const {
  uint32_t lin = linearOf(at, 0);
  out.kind = memory_.read8(lin);
  out.owner = memory_.read16(lin + 1);
  out.size = memory_.read16(lin + 3);
  if (out.kind != MID && out.kind != LAST) return false;
  if (uint32_t(at) + 1 + out.size > top_) return false;
  return out.kind == LAST || uint32_t(at) + 1 + out.size < top_;
}

[[gnu::flatten]] void DosMemory::writeMcb(Seg at, uint8_t kind, uint16_t owner, uint16_t size) {
  uint32_t lin = linearOf(at, 0);
  memory_.write8(lin, kind);
  memory_.write16(lin + 1, owner);
  memory_.write16(lin + 3, size);
}

bool DosMemory::coalesce(Seg at) {
  Mcb m;
  if (!readMcb(at, m)) return false;
  while (m.kind == MID) {
    Seg next = Seg(at + 1 + m.size);
    Mcb n;
    if (!readMcb(next, n)) return false;
    if (n.owner != OWNER_FREE) break;
    m.kind = n.kind;
    m.size = uint16_t(m.size + 1 + n.size);
    writeMcb(at, m.kind, m.owner, m.size);
  }
  return true;
}

DosMemory::Allocation DosMemory::allocate(uint16_t paragraphs, uint16_t owner) {
  uint16_t largest = 0;
  Seg at = first_;
  for (;;) {
    Mcb m;
    if (!readMcb(at, m)) return {0, DOS_MCB_DESTROYED, 0};
    if (m.owner == OWNER_FREE) {
      if (!coalesce(at)) return {0, DOS_MCB_DESTROYED, 0};
      readMcb(at, m);
      if (m.size >= paragraphs) {
        m.owner = owner;
        writeMcb(at, m.kind, owner, m.size);
        split(at, m, paragraphs);
        return {Seg(at + 1), DOS_OK, 0};
      }
      largest = std::max(largest, m.size);
    }
    if (m.kind == LAST) return {0, DOS_NO_MEMORY, largest};
    at = Seg(at + 1 + m.size);
  }
}

uint16_t DosMemory::free(Seg block) {
  Mcb m;
  if (block <= first_ || !readMcb(Seg(block - 1), m)) return DOS_INVALID_BLOCK;
  writeMcb(Seg(block - 1), m.kind, OWNER_FREE, m.size);
  return DOS_OK;
}

void DosMemory::split(Seg at, const Mcb& m, uint16_t paragraphs) {
  if (paragraphs >= m.size) return;
  writeMcb(Seg(at + 1 + paragraphs), m.kind, OWNER_FREE, uint16_t(m.size - paragraphs - 1));
  writeMcb(at, MID, m.owner, paragraphs);
  coalesce(Seg(at + 1 + paragraphs));
}

DosMemory::Allocation DosMemory::resize(Seg block, uint16_t paragraphs) {
  Mcb m;
  Seg at = Seg(block - 1);
  if (block <= first_ || !readMcb(at, m)) return {0, DOS_INVALID_BLOCK, 0};
  uint16_t oldSize = m.size;
  if (paragraphs > m.size) {
    // Take in the free blocks that follow, then see whether that is enough.
    uint16_t owner = m.owner;
    writeMcb(at, m.kind, OWNER_FREE, m.size);
    bool chainOk = coalesce(at);
    readMcb(at, m);
    m.owner = owner;
    writeMcb(at, m.kind, owner, m.size);
    if (!chainOk) return {0, DOS_MCB_DESTROYED, 0};
    if (paragraphs > m.size) {
      uint16_t most = m.size;
      split(at, m, oldSize);  // the block keeps its old size
      return {0, DOS_NO_MEMORY, most};
    }
  }
  split(at, m, paragraphs);
  return {block, DOS_OK, 0};
}

uint16_t DosMemory::largestFree() {
  Allocation a = allocate(0xFFFF, OWNER_DOS);
  if (a.error == DOS_OK) {  // a block of 65535 paragraphs cannot fit under A000, but be exact
    free(a.segment);
    return 0xFFFF;
  }
  return a.largest;
}

}  // namespace machine
