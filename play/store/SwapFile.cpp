/*
 * Parks blocks in equal slots of a file that the first store creates. A bitmap in the state record
 * tells which slots are taken: SwapStore takes one and writes at its offset, SwapLoad reads it
 * back and frees it. SwapHandle is 0 while there is no file. SwapClose leaves the handle in place,
 * because SwapDelete uses it as the sign that there is a file to remove.
 */
#include "play/store/SwapFile.h"

#include <cstring>
#include <string>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/core/Texts.h"
#include "play/store/BitMap.h"
#include "play/store/BlockStore.h"
#include "play/store/StoreTexts.h"

namespace play {

namespace {

std::span<uint8_t> AreaBytes(Player& p, machine::FarPtr area) {
  return p.machine.memory.span(area.linear(), BLOCK_SIZE);
}

// The clean-up routines judge their calls without polling for Ctrl-Break, so
// that a break arriving between the hook's removal and the end of the final
// routines cannot cut the clean-up short.
void JudgeWithoutBreak(Player& p, uint16_t errorCode) {
  if (const char* text = DosErrorText(errorCode)) ReportError(p, text);
}

// SwapName goes in as the directory and comes back as the new file's name, cut to fit with its
// terminator; SwapDelete needs it later.
bool CreateSwapFile(Player& p) {
  StoreState& s = p.state.store;
  s.SwapName[0] = '\0';  // the current directory
  std::string name;
  auto created = p.machine.files.createUnique(s.SwapName, name);
  if (!DosCallReport(p, created.error)) return false;
  s.SwapHandle = created.value;
  size_t n = std::min(name.size(), size_t(SWAP_NAME_BYTES - 1));
  std::memcpy(s.SwapName, name.data(), n);
  s.SwapName[n] = '\0';
  return true;
}

}  // namespace

bool SwapStore(Player& p, machine::FarPtr area, uint16_t& slot) {
  StoreState& s = p.state.store;
  if (s.SwapHandle == 0 && !CreateSwapFile(p)) return false;
  uint16_t index;
  if (!TakeLowestClear(s.SwapSlotMap, index)) return ReportNow(p, TEXT_SWAP_SPACE_FULL);
  // Offsets count from the start of the file: index 3 begins at 3 * 16,384 = 49,152.
  auto seek = p.machine.files.seek(s.SwapHandle, int32_t(uint32_t(index) * BLOCK_SIZE), 0);
  bool written = DosCallReport(p, seek.error);
  if (written) {
    auto write = p.machine.files.write(s.SwapHandle, AreaBytes(p, area));
    written = DosCallReport(p, write.error) && (write.value == BLOCK_SIZE || ReportError(p, TEXT_DISK_FULL));
  }
  // A failed store gives the slot back and leaves the caller's slot number unchanged.
  if (!written) {
    ClearBit(s.SwapSlotMap, index);
    return false;
  }
  slot = uint16_t(index + 1);
  return true;
}

bool SwapLoad(Player& p, uint16_t slot, machine::FarPtr area) {
  StoreState& s = p.state.store;
  // Slot 0 would wrap to index 65535, so the test for 0 must come before the bitmap is asked.
  uint16_t index = uint16_t(slot - 1);
  if (slot == 0 || !BitIsSet(s.SwapSlotMap, index)) return ReportNow(p, TEXT_SWAP_READ);
  if (area.seg != 0) {
    if (s.SwapHandle == 0) return ReportNow(p, TEXT_SWAP_READ);
    auto seek = p.machine.files.seek(s.SwapHandle, int32_t(uint32_t(index) * BLOCK_SIZE), 0);
    if (!DosCallReport(p, seek.error)) return false;
    auto read = p.machine.files.read(s.SwapHandle, AreaBytes(p, area));
    if (!DosCallReport(p, read.error)) return false;
    if (read.value < BLOCK_SIZE) return ReportNow(p, TEXT_SWAP_READ);
  }
  // Reached only after a complete read or for a null area; a failed read keeps the slot taken.
  ClearBit(s.SwapSlotMap, index);
  return true;
}

void SwapClose(Player& p) {
  if (p.state.store.SwapHandle != 0) JudgeWithoutBreak(p, p.machine.files.close(p.state.store.SwapHandle));
}

void SwapDelete(Player& p) {
  StoreState& s = p.state.store;
  uint16_t handle = s.SwapHandle;
  // Zeroed before the removal, so a second call does nothing even if the removal fails.
  s.SwapHandle = 0;
  if (handle == 0) return;
  JudgeWithoutBreak(p, p.machine.files.remove(std::string_view(s.SwapName, strnlen(s.SwapName, SWAP_NAME_BYTES))));
}

}  // namespace play
