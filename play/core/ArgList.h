#pragma once
// The argument list built from the command tail: the strings, then (from the
// next even offset) a table of their offsets, all in one block.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t ARG_BLOCK_SIZE = 256;

// Builds ArgCount and the block. A tail that needs more than 256 bytes gets a
// block as large as it needs. On failure ArgCount stays 0.
void BuildArgList(Player& p);
// Entry i (0 = the program's path), a zero-terminated string in machine memory.
const char* Arg(Player& p, uint16_t index);

}  // namespace play
