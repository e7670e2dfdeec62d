#include "play/store/BlockStore.h"

#include "play/core/Errors.h"
#include "play/core/Memory.h"

namespace play {

namespace {
constexpr uint32_t DESCRIPTOR_TABLE_BYTES = 40'960;
}

bool InitBlockStore(Player& p) {
  MemBlock table;
  if (!MemAllocZeroed(p, DESCRIPTOR_TABLE_BYTES, table)) return false;
  p.state.store.DescriptorTableSegment = table.at.seg;
  return true;
}

void InitBlockStoreOrAbort(Player& p) { AbortOnError(p, InitBlockStore(p)); }

// Until the store can map files, every name fails as a missing file does.
bool MapFile(Player& p, const char*, uint16_t&, uint16_t&) { return DosCall(p, machine::DOS_FILE_NOT_FOUND); }

}  // namespace play
