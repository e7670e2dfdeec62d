#pragma once
// The block store's descriptor table in conventional memory, its free list
// and the two recency lists that run through the descriptors' links.
#include <array>
#include <cstdint>
#include <span>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t DESCRIPTOR_COUNT = 2'048;
inline constexpr uint16_t HANDLE_BASE = 0x8000;
inline constexpr uint16_t NONE = 0xFFFF;

// Ten 16-bit words, in this order, in machine memory.
struct BlockDescriptor {
  uint16_t newer;          // toward the head of its list
  uint16_t older;          // toward the tail; on a free descriptor the next free one
  machine::FarPtr buffer;  // the resident bytes; segment 0 = not resident
  uint16_t ems_page;       // 1-based expanded-memory page; 0 = none
  uint16_t swap_slot;      // 1-based swap slot; 0 = none
  uint16_t file;           // FileId; 0 = anonymous
  uint16_t block_index;    // the block's number within its file
  uint16_t next_block;     // the same file's next block; NONE after the last
  uint16_t data_size;      // valid bytes
};
static_assert(sizeof(BlockDescriptor) == 20);

inline constexpr uint32_t DESCRIPTOR_TABLE_BYTES = DESCRIPTOR_COUNT * sizeof(BlockDescriptor);

BlockDescriptor& Descriptor(Player& p, uint16_t index);
// The whole table at once, for a walk over every descriptor.
std::span<BlockDescriptor, DESCRIPTOR_COUNT> DescriptorTable(Player& p);

// The table as a reset leaves it (made once): every descriptor free, in table order.
const std::array<BlockDescriptor, DESCRIPTOR_COUNT>& FreshDescriptorTable();
// Every descriptor free, in table order; both lists empty.
void ResetDescriptorTable(Player& p);
// The head of the free list, reset to hold nothing; "Virtual memory full" when none is left.
bool TakeDescriptor(Player& p, uint16_t& index);
// Clears the descriptor and puts it at the head of the free list.
void PutFreeDescriptor(Player& p, uint16_t index);
// The descriptor of a handle; "Bad block handle" outside 8000h-87FFh.
bool CheckHandle(Player& p, uint16_t handle, uint16_t& index);

// One of the doubly linked lists: head is the newest, tail the oldest.
struct BlockList {
  uint16_t& head;
  uint16_t& tail;
};
BlockList ResidentList(Player& p);
BlockList ExpandedList(Player& p);

void PushHead(Player& p, BlockList list, uint16_t index);
void PushTail(Player& p, BlockList list, uint16_t index);
void Unlink(Player& p, BlockList list, uint16_t index);
// Takes the tail off; NONE when the list is empty.
uint16_t PopTail(Player& p, BlockList list);

}  // namespace play
