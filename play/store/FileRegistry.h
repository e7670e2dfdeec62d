#pragma once
// Every file mapped in the run, by FileId (1, 2, 3 ... never reused), and the
// one system handle shared by all of them: the file read last stays open,
// another one is reopened by name.
#include <cstdint>

#include "machine/Address.h"
#include "play/core/Player.h"

namespace play {

// A registration, in conventional memory, never freed; the name follows it.
struct FileRecord {
  machine::FarPtr next;  // null on the last record
  uint16_t FileId;
};
inline constexpr uint16_t FILE_RECORD_NAME_OFFSET = sizeof(FileRecord);
static_assert(sizeof(FileRecord) == 6);

// Adds a record, opens the file and gives its FileId and its size in 16 KB blocks.
bool RegisterFile(Player& p, const char* name, uint16_t& fileId, uint16_t& blockCount);
// Makes the file the open one; after a failure no file is open.
bool OpenFileById(Player& p, uint16_t fileId);
// The size of the open file in blocks, rounded up; "File too big" past 65,535 blocks.
bool CountFileBlocks(Player& p, uint16_t& blockCount);
// Reads up to 16,384 bytes from offset k x 16,384 into the area; `count` is how many came.
bool ReadFileBlock(Player& p, uint16_t fileId, uint16_t k, machine::FarPtr area, uint16_t& count);
// The first FileId registered under the name, ignoring the case of A-Z. Fails without a text.
bool FindFileByName(Player& p, const char* name, uint16_t& fileId);

}  // namespace play
