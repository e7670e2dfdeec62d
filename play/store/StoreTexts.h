#pragma once
// The fixed texts of the block store, expanded memory, swap file and registry.

namespace play {

inline constexpr char TEXT_BAD_BLOCK_HANDLE[] = "Bad block handle";
inline constexpr char TEXT_EMPTY_FILE[] = "Cannot map empty file";
inline constexpr char TEXT_VIRTUAL_MEMORY_FULL[] = "Virtual memory full";
inline constexpr char TEXT_READ_PAST_EOF[] = "Block read past EOF";
inline constexpr char TEXT_CANNOT_FREE_BLOCK[] = "Cannot free block";
inline constexpr char TEXT_ERROR_IN_EMS[] = "Error in EMS";
inline constexpr char TEXT_BAD_EMS_INDEX[] = "Bad EMS index";
inline constexpr char TEXT_SWAP_SPACE_FULL[] = "Swap space full";
inline constexpr char TEXT_SWAP_READ[] = "Swap read";
inline constexpr char TEXT_FILE_TOO_BIG[] = "File too big";

}  // namespace play
