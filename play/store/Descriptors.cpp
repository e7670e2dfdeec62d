/*
 * Threads a fixed table of 2,048 records in machine memory onto a free list and two recency lists.
 * The list heads, tails and free count live in the player state while the links live in the
 * records, so each change has to update both sides. A descriptor is taken from the free list,
 * pushed onto a list, unlinked from it, and only then put back, since putting it back overwrites
 * its links.
 */
#include "play/store/Descriptors.h"

#include <array>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/store/StoreTexts.h"

namespace play {

BlockDescriptor& Descriptor(Player& p, uint16_t index) {
  // Links live in machine memory, where a routine of a script may have
  // written anything: every access stays inside the table, which is where
  // the store put it whatever the state says now.
  uint32_t at = p.descriptorTableAt + uint32_t(index % DESCRIPTOR_COUNT) * sizeof(BlockDescriptor);
  return p.machine.memory.view<BlockDescriptor>(at);
}

std::span<BlockDescriptor, DESCRIPTOR_COUNT> DescriptorTable(Player& p) {
  return p.machine.memory.view<std::array<BlockDescriptor, DESCRIPTOR_COUNT>>(p.descriptorTableAt);
}

void ResetDescriptorTable(Player& p) {
  StoreState& s = p.state.store;
  std::span<BlockDescriptor, DESCRIPTOR_COUNT> table = DescriptorTable(p);
  uint16_t next = 1;
  for (BlockDescriptor& d : table) {
    d = BlockDescriptor{};
    d.newer = NONE;
    // Descriptor 0 points to 1, 1 to 2 and so on; the last would point to 2048, outside the table,
    // so its link becomes NONE after the loop.
    d.older = next++;
    d.next_block = NONE;
  }
  table.back().older = NONE;
  s.FreeHead = 0;
  s.FreeCount = DESCRIPTOR_COUNT;
  s.ResidentHead = s.ResidentTail = NONE;
  s.ExpandedHead = s.ExpandedTail = NONE;
}

bool TakeDescriptor(Player& p, uint16_t& index) {
  StoreState& s = p.state.store;
  // The head came from a link in machine memory, so its range is tested even while the count is
  // above zero.
  if (s.FreeCount == 0 || s.FreeHead >= DESCRIPTOR_COUNT) return ReportError(p, TEXT_VIRTUAL_MEMORY_FULL);
  index = s.FreeHead;
  BlockDescriptor& d = Descriptor(p, index);
  // The next free index has to be read before the descriptor is cleared below.
  s.FreeHead = d.older;
  --s.FreeCount;
  d = BlockDescriptor{};
  d.newer = d.older = d.next_block = NONE;
  return true;
}

void PutFreeDescriptor(Player& p, uint16_t index) {
  StoreState& s = p.state.store;
  BlockDescriptor& d = Descriptor(p, index);
  d = BlockDescriptor{};
  d.older = s.FreeHead;
  s.FreeHead = index;
  ++s.FreeCount;
}

bool CheckHandle(Player& p, uint16_t handle, uint16_t& index) {
  index = uint16_t(handle - HANDLE_BASE);
  // 87FFh gives index 2047 and passes; 8800h gives 2048 and is refused.
  if (handle < HANDLE_BASE || index >= DESCRIPTOR_COUNT || p.descriptorTableAt == 0)
    return ReportError(p, TEXT_BAD_BLOCK_HANDLE);
  return true;
}

// The pair holds references into the state, so a list passed by value still updates the real head
// and tail.
BlockList ResidentList(Player& p) { return {p.state.store.ResidentHead, p.state.store.ResidentTail}; }
BlockList ExpandedList(Player& p) { return {p.state.store.ExpandedHead, p.state.store.ExpandedTail}; }

void PushHead(Player& p, BlockList list, uint16_t index) {
  BlockDescriptor& d = Descriptor(p, index);
  d.newer = NONE;
  d.older = list.head;
  if (list.head != NONE) Descriptor(p, list.head).newer = index;
  list.head = index;
  if (list.tail == NONE) list.tail = index;
}

void PushTail(Player& p, BlockList list, uint16_t index) {
  BlockDescriptor& d = Descriptor(p, index);
  d.older = NONE;
  d.newer = list.tail;
  if (list.tail != NONE) Descriptor(p, list.tail).older = index;
  list.tail = index;
  if (list.head == NONE) list.head = index;
}

// The block must be on the given list: with both links NONE it counts as the only member, and head
// and tail both become NONE.
void Unlink(Player& p, BlockList list, uint16_t index) {
  BlockDescriptor& d = Descriptor(p, index);
  if (d.newer != NONE)
    Descriptor(p, d.newer).older = d.older;
  else
    list.head = d.older;
  if (d.older != NONE)
    Descriptor(p, d.older).newer = d.newer;
  else
    list.tail = d.newer;
  d.newer = d.older = NONE;
}

uint16_t PopTail(Player& p, BlockList list) {
  uint16_t tail = list.tail;
  if (tail != NONE) Unlink(p, list, tail);
  return tail;
}

}  // namespace play
