/*
 * Keeps a linked list of file records in machine memory, each followed by its name, and a single
 * open system handle that moves from file to file. Registering appends a record, opens the file
 * and counts its blocks. A later block read uses the open handle when the FileId matches;
 * otherwise the name is looked up in the list and the handle is switched. The open FileId and
 * handle in the state must change together, since reads rely on that match.
 */
#include "play/store/FileRegistry.h"

#include <cstring>
#include <string>
#include <utility>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/core/Strings.h"
#include "play/store/BlockStore.h"
#include "play/store/StoreTexts.h"

namespace play {

namespace {

// That is 1,073,725,440 bytes, which also keeps a block's offset within the signed 32-bit position
// that seek takes.
constexpr uint32_t MOST_BYTES = 65'535u * BLOCK_SIZE;  // the count must fit 16 bits
constexpr uint8_t SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2;

FileRecord& RecordAt(Player& p, machine::FarPtr at) { return p.machine.memory.view<FileRecord>(at.linear()); }
// To read only: a walk over the registry marks no page written.
const FileRecord& ReadRecord(const Player& p, machine::FarPtr at) {
  return std::as_const(p.machine.memory).view<FileRecord>(at.linear());
}

// The registry's links live in machine memory, where a script's routine can
// overwrite them: a link is followed only when it names a whole record, its
// name ended inside memory.
bool IsRecord(const Player& p, machine::FarPtr at) {
  const uint32_t lin = at.linear();
  // The last bound leaves room for the six-byte record and at least one byte of name, so the
  // length searched below is 1 or more and cannot wrap.
  if (at.isNull() || lin % alignof(FileRecord) != 0 || lin >= machine::Memory::SIZE - FILE_RECORD_NAME_OFFSET)
    return false;
  const uint32_t name = lin + FILE_RECORD_NAME_OFFSET;
  return std::memchr(std::as_const(p.machine.memory).data() + name, 0, machine::Memory::SIZE - name) != nullptr;
}

const char* NameOf(Player& p, machine::FarPtr record) {
  return reinterpret_cast<const char*>(std::as_const(p.machine.memory).data() + record.linear() + FILE_RECORD_NAME_OFFSET);
}

// The record of a FileId, walking from the head; null when there is none.
machine::FarPtr FindRecord(Player& p, uint16_t fileId) {
  const StoreState& s = p.state.store;
  machine::FarPtr at = s.RegistryHead;
  // Counting against FileCount ends the walk even if the links have come to form a loop.
  for (uint16_t seen = 0; IsRecord(p, at) && seen < s.FileCount; ++seen) {
    const FileRecord& r = ReadRecord(p, at);
    if (r.FileId == fileId) return at;
    at = r.next;
  }
  return {};
}

const char* FileNotFound() { return DosErrorText(machine::DOS_FILE_NOT_FOUND); }

// The size of a handle's file, its position unchanged.
bool FileSize(Player& p, uint16_t handle, uint32_t& size) {
  auto& files = p.machine.files;
  auto here = files.seek(handle, 0, SEEK_FROM_CURRENT);
  if (!DosCall(p, here.error)) return false;
  // Seeking to the end yields the size as the new position, which is why the old position was
  // fetched first and is restored next.
  auto end = files.seek(handle, 0, SEEK_FROM_END);
  if (!DosCall(p, end.error)) return false;
  auto back = files.seek(handle, int32_t(here.value), SEEK_FROM_START);
  if (!DosCall(p, back.error)) return false;
  size = end.value;
  return true;
}

}  // namespace

bool RegisterFile(Player& p, const char* name, uint16_t& fileId, uint16_t& blockCount) {
  StoreState& s = p.state.store;
  // The tail's link is written further down, so a tail that names no record is refused before
  // anything is allocated or counted.
  if (!s.RegistryHead.isNull() && !IsRecord(p, s.RegistryTail))
    return ReportError(p, DosErrorText(machine::DOS_MCB_DESTROYED));
  size_t nameBytes = std::strlen(name) + 1;
  MemBlock block;
  // The zeroed memory gives the new record a null `next`, which marks it as the last.
  if (!MemAllocZeroed(p, FILE_RECORD_NAME_OFFSET + nameBytes, block)) return false;
  // Raised before use, so the first FileId is 1 and 0 stays free to mean no file.
  ++s.FileCount;
  RecordAt(p, block.at).FileId = s.FileCount;
  if (s.RegistryHead.isNull())
    s.RegistryHead = block.at;
  else
    RecordAt(p, s.RegistryTail).next = block.at;
  s.RegistryTail = block.at;
  std::memcpy(p.machine.memory.span(block.at.linear() + FILE_RECORD_NAME_OFFSET, nameBytes).data(), name, nameBytes);
  fileId = s.FileCount;
  // The record is already linked, so it keeps its place and its FileId even when the open or the
  // count fails.
  if (!OpenFileById(p, fileId)) return false;
  return CountFileBlocks(p, blockCount);
}

bool OpenFileById(Player& p, uint16_t fileId) {
  StoreState& s = p.state.store;
  // Cleared before anything can fail, so that after an early return no FileId matches and the next
  // read tries to open its file again.
  s.OpenFileId = 0;
  if (s.OpenFileHandle != 0) {
    DosCall(p, p.machine.files.close(s.OpenFileHandle));
    s.OpenFileHandle = 0;
  }
  machine::FarPtr record = FindRecord(p, fileId);
  if (record.isNull()) return ReportError(p, FileNotFound());
  auto opened = p.machine.files.open(NameOf(p, record), 0);
  if (!DosCall(p, opened.error)) return ReportError(p, FileNotFound());  // whatever the system's reason
  s.OpenFileHandle = opened.value;
  s.OpenFileId = fileId;
  return true;
}

bool CountFileBlocks(Player& p, uint16_t& blockCount) {
  uint16_t handle = p.state.store.OpenFileHandle;
  if (handle == 0) return DosCall(p, machine::DOS_INVALID_HANDLE);
  uint32_t size;
  if (!FileSize(p, handle, size)) return false;
  if (size > MOST_BYTES) return ReportError(p, TEXT_FILE_TOO_BIG);
  // A started block counts as a whole one: 40,000 bytes give 2 + 1 = 3 blocks, 32,768 give exactly
  // 2, and an empty file gives 0.
  blockCount = uint16_t(size / BLOCK_SIZE + (size % BLOCK_SIZE != 0));
  return true;
}

bool ReadFileBlock(Player& p, uint16_t fileId, uint16_t k, machine::FarPtr area, uint16_t& count) {
  StoreState& s = p.state.store;
  if (fileId != s.OpenFileId && !OpenFileById(p, fileId)) return false;
  // Block 3 starts at 49,152. The seek is made for each read because the shared handle may stand
  // anywhere.
  auto seek = p.machine.files.seek(s.OpenFileHandle, int32_t(uint32_t(k) * BLOCK_SIZE), SEEK_FROM_START);
  if (!DosCallReport(p, seek.error)) return false;
  auto read = p.machine.files.read(s.OpenFileHandle, p.machine.memory.span(area.linear(), BLOCK_SIZE));
  if (!DosCallReport(p, read.error)) return false;
  // The last block may come up short: block 2 of a 40,000-byte file holds 7,232 bytes.
  count = read.value;
  return true;
}

bool FindFileByName(Player& p, const char* name, uint16_t& fileId) {
  const StoreState& s = p.state.store;
  machine::FarPtr at = s.RegistryHead;
  // Each link passes IsRecord before its name is compared, so the comparison gets a string that
  // ends inside memory.
  for (uint16_t seen = 0; IsRecord(p, at) && seen < s.FileCount; ++seen) {
    if (SameIgnoringCase(NameOf(p, at), name)) {
      fileId = ReadRecord(p, at).FileId;
      return true;
    }
    at = ReadRecord(p, at).next;
  }
  return false;
}

}  // namespace play
