#pragma once
// The block store: the player's virtual memory of 16 KB blocks.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

inline constexpr uint32_t BLOCK_SIZE = 16'384;

// The InitRoutines entry: the descriptor table, or the end of the process.
void InitBlockStoreOrAbort(Player& p);
bool InitBlockStore(Player& p);
// Maps a file by name: its MappedFile handle and block count. Reads nothing.
bool MapFile(Player& p, const char* name, uint16_t& mappedFile, uint16_t& blockCount);

}  // namespace play
