#include "play/store/BlockStore.h"

#include <cstring>

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/store/Descriptors.h"
#include "play/store/ExpandedMemory.h"
#include "play/store/FileRegistry.h"
#include "play/store/Residency.h"
#include "play/store/StoreTexts.h"
#include "play/store/SwapFile.h"

namespace play {

namespace {

// The descriptor n blocks after `from` in the same file, or NONE past the
// file's end. The descriptors of one mapping are usually consecutive, so the
// one n places on is tried first: a file's (FileId, block_index) pairs are
// unique among live descriptors, which makes it the same answer as the walk.
uint16_t FollowBlocks(Player& p, uint16_t from, uint16_t n) {
  const BlockDescriptor& first = Descriptor(p, from);
  uint32_t guess = uint32_t(from) + n;
  if (first.file != 0 && guess < DESCRIPTOR_COUNT) {
    const BlockDescriptor& d = Descriptor(p, uint16_t(guess));
    if (d.file == first.file && d.block_index == uint32_t(first.block_index) + n) return uint16_t(guess);
  }
  uint16_t at = from;
  for (uint16_t step = 0; step < n; ++step) {
    at = Descriptor(p, at).next_block;
    if (at >= DESCRIPTOR_COUNT) return NONE;
  }
  return at;
}

}  // namespace

bool InitBlockStore(Player& p) {
  MemBlock table;
  if (!MemAlloc(p, DESCRIPTOR_TABLE_BYTES, table)) return false;  // the reset writes all of it
  p.state.store.DescriptorTableSegment = table.at.seg;
  p.descriptorTableAt = table.at.linear();
  ResetDescriptorTable(p);
  return true;
}

void InitBlockStoreOrAbort(Player& p) { AbortOnError(p, InitBlockStore(p)); }

bool MapFile(Player& p, const char* name, uint16_t& mappedFile, uint16_t& blockCount) {
  uint16_t fileId, count;
  if (!RegisterFile(p, name, fileId, count)) return false;
  if (count == 0) return ReportError(p, TEXT_EMPTY_FILE);
  if (count > p.state.store.FreeCount) return ReportError(p, TEXT_VIRTUAL_MEMORY_FULL);
  uint16_t first = NONE, previous = NONE;
  for (uint16_t k = 0; k < count; ++k) {
    uint16_t index;
    if (!TakeDescriptor(p, index)) return false;
    BlockDescriptor& d = Descriptor(p, index);
    d.file = fileId;
    d.block_index = k;
    if (previous == NONE)
      first = index;
    else
      Descriptor(p, previous).next_block = index;
    previous = index;
  }
  mappedFile = uint16_t(HANDLE_BASE + first);
  blockCount = count;
  return true;
}

bool GetBlock(Player& p, uint16_t mappedFile, uint16_t block, machine::FarPtr& bytes, uint16_t& dataSize) {
  uint16_t index;
  if (!CheckHandle(p, mappedFile, index)) return false;
  uint16_t target = FollowBlocks(p, index, block);
  if (target == NONE) return ReportError(p, TEXT_READ_PAST_EOF);
  return LoadBlock(p, target, bytes, dataSize);
}

bool GetBlockByHandle(Player& p, uint16_t handle, machine::FarPtr& bytes, uint16_t& dataSize) {
  uint16_t index;
  if (!CheckHandle(p, handle, index)) return false;
  return LoadBlock(p, index, bytes, dataSize);
}

bool NewBlock(Player& p, uint16_t& handle, machine::FarPtr& bytes) {
  handle = 0;
  machine::FarPtr area;
  if (!AcquireBuffer(p, area)) return false;
  uint16_t index;
  if (!TakeDescriptor(p, index)) {
    MemFree(p, area);
    return ReportError(p, TEXT_VIRTUAL_MEMORY_FULL);
  }
  BlockDescriptor& d = Descriptor(p, index);
  d.buffer = area;
  d.data_size = uint16_t(BLOCK_SIZE);
  PushHead(p, ResidentList(p), index);
  handle = uint16_t(HANDLE_BASE + index);
  bytes = area;
  return true;
}

bool FreeBlock(Player& p, uint16_t handle) {
  uint16_t index;
  if (!CheckHandle(p, handle, index)) return false;
  BlockDescriptor& d = Descriptor(p, index);
  if (d.file != 0) return ReportError(p, TEXT_CANNOT_FREE_BLOCK);  // only ReleaseAllBlocks gives those up
  if (d.buffer.seg != 0) {
    Unlink(p, ResidentList(p), index);
    MemFree(p, d.buffer);
  } else if (d.ems_page != 0) {
    EmsLoad(p, d.ems_page, machine::FarPtr{});
    Unlink(p, ExpandedList(p), index);
  } else if (d.swap_slot != 0) {
    SwapLoad(p, d.swap_slot, machine::FarPtr{});
  } else {
    return ReportError(p, TEXT_CANNOT_FREE_BLOCK);  // a free descriptor
  }
  PutFreeDescriptor(p, index);
  return true;
}

void ReleaseAllBlocks(Player& p) {
  if (p.descriptorTableAt == 0) return;
  std::span<BlockDescriptor, DESCRIPTOR_COUNT> table = DescriptorTable(p);
  // Most of the table is as the last reset wrote it, and such descriptors
  // hold nothing: a group of them is passed on one comparison (made when the
  // walk reaches it, as a walk one by one would see it), and so is all the
  // rest of the table, at the start and after a group that held something,
  // once what is left of it is fresh (nothing more is freed, so nothing
  // more can change).
  const std::array<BlockDescriptor, DESCRIPTOR_COUNT>& fresh = FreshDescriptorTable();
  auto freshFrom = [&](size_t first, size_t count) {
    return std::memcmp(&table[first], &fresh[first], count * sizeof(BlockDescriptor)) == 0;
  };
  constexpr size_t GROUP = 32;
  static_assert(DESCRIPTOR_COUNT % GROUP == 0);
  bool askRest = true;
  for (size_t first = 0; first < DESCRIPTOR_COUNT; first += GROUP) {
    if (askRest && freshFrom(first, DESCRIPTOR_COUNT - first)) break;
    askRest = false;
    if (freshFrom(first, GROUP)) continue;
    askRest = true;
    for (size_t i = first; i < first + GROUP; ++i) {
      BlockDescriptor& d = table[i];
      if (d.buffer.seg != 0)
        MemFree(p, d.buffer);
      else if (d.ems_page != 0)
        EmsLoad(p, d.ems_page, machine::FarPtr{});
      else if (d.swap_slot != 0)
        SwapLoad(p, d.swap_slot, machine::FarPtr{});
    }
  }
  // The table is written afresh, which unlinks every block at once.
  ResetDescriptorTable(p);
}

}  // namespace play
