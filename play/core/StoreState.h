#pragma once
// The block store's, expanded memory's, swap file's, registry's and streams'
// bookkeeping in the player's state record: fixed-width fields in machine
// memory, all zero at start-up.
#include <cstdint>

#include "machine/Address.h"

namespace play {

inline constexpr uint16_t MAP_BYTES = 128;  // 1,024 bits
inline constexpr uint16_t MOVE_REGION_BYTES = 18;
inline constexpr uint16_t SWAP_NAME_BYTES = 80;
inline constexpr uint16_t STREAM_SLOTS = 20;

struct StoreState {
  // Block store: the descriptor table and the anchors of its lists (descriptor indexes, NONE when empty).
  uint16_t DescriptorTableSegment;  // 0 until InitBlockStore has run
  uint16_t ResidentHead, ResidentTail;
  uint16_t ExpandedHead, ExpandedTail;
  uint16_t FreeHead;
  uint16_t FreeCount;

  // Expanded memory.
  uint16_t EmsHandle;  // 0 = none held
  uint16_t EmsPagesHeld;
  uint8_t EmsTried;
  uint8_t Reserved0;
  uint8_t EmsPageMap[MAP_BYTES];
  uint8_t MoveRegion[MOVE_REGION_BYTES];  // the manager's move/exchange request, read at DS:SI

  // Swap file.
  uint16_t SwapHandle;  // 0 = not created
  uint8_t SwapSlotMap[MAP_BYTES];
  char SwapName[SWAP_NAME_BYTES];  // the directory, then the generated name

  // Mapped-file registry.
  machine::FarPtr RegistryHead, RegistryTail;
  uint16_t FileCount;
  uint16_t OpenFileId;
  uint16_t OpenFileHandle;
  uint16_t Reserved1;

  // Streams: each slot's record; null when the slot is empty.
  machine::FarPtr StreamTable[STREAM_SLOTS];
};

}  // namespace play
