#include "play/store/Residency.h"

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/store/BlockStore.h"
#include "play/store/Descriptors.h"
#include "play/store/ExpandedMemory.h"
#include "play/store/FileRegistry.h"
#include "play/store/StoreTexts.h"
#include "play/store/SwapFile.h"

namespace play {

namespace {

// Frees an area without disturbing the text a failing step left.
void FreeKeepingError(Player& p, machine::FarPtr& area) {
  const char* pending = LastError(p);
  MemFree(p, area);
  p.lastErrorText = pending;
}

// Brings the block's bytes into the area from wherever they are.
bool FillArea(Player& p, uint16_t index, machine::FarPtr area) {
  BlockDescriptor& d = Descriptor(p, index);
  if (d.ems_page != 0) {
    if (!EmsLoad(p, d.ems_page, area)) return false;
    Unlink(p, ExpandedList(p), index);
    d.ems_page = 0;
    return true;
  }
  if (d.file != 0) return ReadFileBlock(p, d.file, d.block_index, area, d.data_size);
  if (d.swap_slot != 0) {
    if (!SwapLoad(p, d.swap_slot, area)) return false;
    d.swap_slot = 0;
    return true;
  }
  return ReportError(p, TEXT_BAD_BLOCK_HANDLE);  // a descriptor that holds no block
}

// Writes block b's area to the swap file; on failure b stays resident, as the oldest block.
bool SwapOut(Player& p, uint16_t b) {
  BlockDescriptor& d = Descriptor(p, b);
  uint16_t slot;
  if (!SwapStore(p, d.buffer, slot)) {
    PushTail(p, ResidentList(p), b);
    return false;
  }
  d.swap_slot = slot;
  MemFree(p, d.buffer);
  return true;
}

}  // namespace

bool LoadBlock(Player& p, uint16_t index, machine::FarPtr& bytes, uint16_t& dataSize) {
  BlockDescriptor& d = Descriptor(p, index);
  if (d.buffer.seg == 0) {
    machine::FarPtr area;
    if (!AcquireBuffer(p, area)) return false;
    if (!FillArea(p, index, area)) {
      FreeKeepingError(p, area);
      return false;
    }
    d.buffer = area;
    PushHead(p, ResidentList(p), index);
  }
  if (ResidentList(p).head != index) {
    Unlink(p, ResidentList(p), index);
    PushHead(p, ResidentList(p), index);
  }
  bytes = d.buffer;
  dataSize = d.data_size;
  return true;
}

bool AcquireBuffer(Player& p, machine::FarPtr& area) {
  MemBlock block;
  if (!MemAlloc(p, BLOCK_SIZE, block)) {
    ClearError(p);
    if (!EvictOne(p)) return false;
    if (!MemAlloc(p, BLOCK_SIZE, block)) return false;
  }
  area = block.at;
  return true;
}

bool EvictOne(Player& p) {
  uint16_t v = PopTail(p, ResidentList(p));
  if (v == NONE) return false;
  BlockDescriptor& victim = Descriptor(p, v);
  uint16_t page;
  // Expanded memory takes any block: it is also a second-level cache of file blocks.
  if (EmsStore(p, victim.buffer, page)) {
    victim.ems_page = page;
    PushHead(p, ExpandedList(p), v);
    MemFree(p, victim.buffer);
    return true;
  }
  ClearError(p);
  if (victim.file != 0) {
    MemFree(p, victim.buffer);  // read again from its file when wanted
    return true;
  }
  if (ExpandedList(p).head == NONE) return SwapOut(p, v);

  // The block longest in expanded memory makes way for the anonymous one.
  uint16_t t = PopTail(p, ExpandedList(p));
  BlockDescriptor& oldest = Descriptor(p, t);
  if (!EmsExchange(p, victim.buffer, oldest.ems_page)) {
    PushTail(p, ResidentList(p), v);
    PushTail(p, ExpandedList(p), t);
    return false;
  }
  victim.ems_page = oldest.ems_page;
  oldest.ems_page = 0;
  oldest.buffer = victim.buffer;
  victim.buffer = machine::FarPtr{};
  PushHead(p, ExpandedList(p), v);
  if (oldest.file != 0) {
    MemFree(p, oldest.buffer);
    return true;
  }
  return SwapOut(p, t);
}

}  // namespace play
