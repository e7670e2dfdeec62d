#pragma once
// The block store: the player's virtual memory of 16 KB blocks. A mapped
// file gets one descriptor per block and is read only block by block on
// demand; blocks live in conventional memory while recently used, then in
// expanded memory, and anonymous ones in the swap file.
//
// An address the store gives out is the caller's to read only until its
// next call into the store, which may push the block out and reuse the area.
#include <cstdint>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

inline constexpr uint32_t BLOCK_SIZE = 16'384;

// The InitRoutines entry: the descriptor table, or the end of the process.
void InitBlockStoreOrAbort(Player& p);
bool InitBlockStore(Player& p);

// Registers the file and gives each of its blocks a descriptor; reads nothing.
// Gives the MappedFile (the handle of block 0) and the block count.
bool MapFile(Player& p, const char* name, uint16_t& mappedFile, uint16_t& blockCount);
// Block n of a mapped file, resident: the address of its bytes (offset 0) and its valid byte count.
bool GetBlock(Player& p, uint16_t mappedFile, uint16_t block, machine::FarPtr& bytes, uint16_t& dataSize);
bool GetBlockByHandle(Player& p, uint16_t handle, machine::FarPtr& bytes, uint16_t& dataSize);

// A new anonymous block of 16,384 resident bytes, not cleared; handle 0 on failure.
bool NewBlock(Player& p, uint16_t& handle, machine::FarPtr& bytes);
// Gives up an anonymous block wherever its bytes are.
bool FreeBlock(Player& p, uint16_t handle);
// Gives up every block, mapped or anonymous; every handle given out before is dead.
void ReleaseAllBlocks(Player& p);

}  // namespace play
