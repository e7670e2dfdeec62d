/*
 * Keeps 16 KB blocks in expanded memory by filling registers and calling the manager. The first
 * store opens one handle; a bitmap in the state tells which of its pages are in use, and the
 * handle grows by a page when none is free. Loading copies a page back and clears its bit, while
 * an exchange swaps contents and leaves the bitmap alone. Transfers share one request area in the
 * state, whose length field is written on opening and whose two sides are refilled for each call.
 */
#include "play/store/ExpandedMemory.h"

#include <cstddef>
#include <cstring>

#include "machine/Machine.h"
#include "machine/Registers.h"
#include "play/core/Errors.h"
#include "play/store/BitMap.h"
#include "play/store/BlockStore.h"
#include "play/store/StoreTexts.h"

namespace play {

namespace {

constexpr uint8_t EMS_INTERRUPT = 0x67;
// The version comes as two decimal digits, so 40h is 4.0, the first with the resize (51h) and move
// or exchange (57h) functions used here.
constexpr uint8_t LOWEST_VERSION = 0x40;
constexpr uint8_t CONVENTIONAL = 0;
constexpr uint8_t EXPANDED = 1;
// A manager that keeps answering handle 0 runs out of handles long before this.
constexpr int HANDLE_ATTEMPTS = 256;

uint8_t CallManager(Player& p, machine::Registers& r) {
  p.machine.ems.call(r);
  return r.AH();
}

// The interrupt's vector gives the driver's segment, and the device name is compared at its fixed
// offset there. This runs before the first manager call, which needs a manager to answer it.
bool ManagerPresent(Player& p) {
  machine::Seg driver = p.machine.dos.vector(EMS_INTERRUPT).seg;
  uint32_t name = machine::linearOf(driver, machine::Ems::DEVICE_NAME_OFFSET);
  for (unsigned i = 0; i < 8; ++i)
    if (p.machine.memory.read8(name + i) != uint8_t(machine::Ems::DEVICE_NAME[i])) return false;
  return true;
}

void Put16(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}

// The length is a 32-bit field, low word first: 16,384 is 4000h, stored as the bytes 00 40 00 00.
void SetRegionLength(Player& p) {
  uint8_t* region = p.state.store.MoveRegion;
  Put16(region, uint16_t(BLOCK_SIZE));
  Put16(region + 2, uint16_t(BLOCK_SIZE >> 16));
}

// One side of the request: type, handle, offset, then segment or page.
void PutSide(uint8_t* side, uint8_t type, uint16_t handle, uint16_t offset, uint16_t segmentOrPage) {
  side[0] = type;
  Put16(side + 1, handle);
  Put16(side + 3, offset);
  Put16(side + 5, segmentOrPage);
}

// Fills the request for a transfer between the area and page `index`, and makes it.
uint8_t MoveOrExchange(Player& p, machine::FarPtr area, uint16_t index, bool toPage, bool exchange) {
  uint8_t* region = p.state.store.MoveRegion;
  uint8_t* source = region + 4;
  uint8_t* dest = region + 11;
  // After the swap `source` is merely the slot for the conventional side: when loading, that side
  // goes to offset 11 and the page to offset 4.
  if (!toPage) std::swap(source, dest);
  PutSide(source, CONVENTIONAL, 0, area.off, area.seg);
  PutSide(dest, EXPANDED, p.state.store.EmsHandle, 0, index);
  machine::Registers r;
  r.AX = exchange ? 0x5701 : 0x5700;
  // The manager reads the request through DS:SI, so it is given the region's address inside the
  // machine's data segment, not a host pointer.
  r.DS = p.dataSeg;
  r.SI = uint16_t(ImageLayout::STATE_OFFSET + offsetof(PlayerState, store) + offsetof(StoreState, MoveRegion));
  return CallManager(p, r);
}

// Makes sure a handle is held. Failing once leaves expanded memory unused for the run.
bool OpenExpandedMemory(Player& p) {
  StoreState& s = p.state.store;
  if (s.EmsHandle != 0) {
    SetRegionLength(p);
    return true;
  }
  if (s.EmsTried) return false;
  // Set before the first attempt, so that whichever step fails below, later calls give up at the
  // test above.
  s.EmsTried = 1;
  if (!ManagerPresent(p)) return false;
  machine::Registers r;
  r.AX = 0x4600;
  if (CallManager(p, r) != 0) return ReportError(p, TEXT_ERROR_IN_EMS);
  if (r.AL() < LOWEST_VERSION) return false;
  // Handle 0 would read as "none held": ask again.
  uint16_t handle = 0;
  for (int attempt = 0; handle == 0; ++attempt) {
    if (attempt == HANDLE_ATTEMPTS) return false;
    r = machine::Registers{};
    r.AX = 0x4300;
    r.BX = 1;
    if (CallManager(p, r) != 0) return false;
    handle = r.DX;
  }
  s.EmsHandle = handle;
  s.EmsPagesHeld = 1;
  SetRegionLength(p);
  return true;
}

}  // namespace

bool EmsStore(Player& p, machine::FarPtr area, uint16_t& page) {
  StoreState& s = p.state.store;
  if (!OpenExpandedMemory(p)) return false;
  uint16_t index;
  // The bit is taken before the page is known to exist or to hold the data, so each failure below
  // has to clear it again.
  if (!TakeLowestClear(s.EmsPageMap, index)) return false;
  if (index >= s.EmsPagesHeld) {
    // Grow by one page, and only when every page held is in use.
    machine::Registers r;
    r.AX = 0x5100;
    r.DX = s.EmsHandle;
    // BX is the new total: with three pages held and in use, index is 3 and four pages are asked
    // for.
    r.BX = uint16_t(s.EmsPagesHeld + 1);
    if (CallManager(p, r) != 0) {
      ClearBit(s.EmsPageMap, index);
      return false;
    }
    ++s.EmsPagesHeld;
  }
  if (MoveOrExchange(p, area, index, true, false) != 0) {
    ClearBit(s.EmsPageMap, index);
    return ReportError(p, TEXT_ERROR_IN_EMS);
  }
  page = uint16_t(index + 1);
  return true;
}

bool EmsLoad(Player& p, uint16_t page, machine::FarPtr area) {
  StoreState& s = p.state.store;
  uint16_t index = uint16_t(page - 1);
  // Page 0 wraps to index FFFFh, so it is refused before the bitmap is consulted.
  if (page == 0 || !BitIsSet(s.EmsPageMap, index)) return ReportError(p, TEXT_BAD_EMS_INDEX);
  if (area.seg != 0) {
    if (!OpenExpandedMemory(p)) return ReportError(p, TEXT_ERROR_IN_EMS);
    if (MoveOrExchange(p, area, index, false, false) != 0) return ReportError(p, TEXT_ERROR_IN_EMS);
  }
  // Cleared only after the copy succeeded; a failed load leaves the page taken and the caller's
  // page number valid.
  ClearBit(s.EmsPageMap, index);
  return true;
}

bool EmsExchange(Player& p, machine::FarPtr area, uint16_t page) {
  if (!OpenExpandedMemory(p)) return ReportError(p, TEXT_ERROR_IN_EMS);
  if (MoveOrExchange(p, area, uint16_t(page - 1), true, true) != 0) return ReportError(p, TEXT_ERROR_IN_EMS);
  return true;
}

void EmsRelease(Player& p) {
  uint16_t handle = p.state.store.EmsHandle;
  // Zeroed before the manager is asked, so a second call returns at once even if this release is
  // refused.
  p.state.store.EmsHandle = 0;
  if (handle == 0) return;
  machine::Registers r;
  r.AX = 0x4500;
  r.DX = handle;
  if (CallManager(p, r) != 0) ReportError(p, TEXT_ERROR_IN_EMS);
}

}  // namespace play
