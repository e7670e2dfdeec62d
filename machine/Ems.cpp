/*
 * Answers INT 67h from a register set: the call is counted, an injected fault may reply at once,
 * and otherwise a handler picked by AH checks its arguments, acts and gives the status that goes
 * back in AH. Until the driver is installed, calls leave the registers alone. Page counts change
 * through one routine, which keeps the pool's used count equal to what the handles hold. Moves and
 * exchanges check both regions first, because the code that turns a region into host pointers does
 * no checking itself.
 */
#include "machine/Ems.h"

#include <algorithm>
#include <cstring>

#include "machine/Layout.h"

namespace machine {

namespace {

constexpr uint16_t MOST_PAGES = 2048;  // 32 MB, the most LIM 4.0 addresses
constexpr uint32_t MOST_REGION = 0x100000;
constexpr uint8_t CONVENTIONAL = 0;
constexpr uint8_t EXPANDED = 1;

// Version 3.2 becomes 0x32; a part above 9 keeps only its last digit.
uint8_t bcd(uint8_t major, uint8_t minor) { return uint8_t(((major % 10) << 4) | (minor % 10)); }

}  // namespace

// A partial page is dropped, so 100 KB gives 6 pages. The cap is applied before narrowing to 16
// bits.
Ems::Ems(Memory& memory, unsigned kb, uint8_t major, uint8_t minor)
    : memory_(memory), totalPages_(uint16_t(std::min<unsigned>(kb / 16, MOST_PAGES))), version_(bcd(major, minor)) {
  // Open from the start, so allocation, which searches from handle 1, cannot give it out, while
  // reallocation can still give it pages.
  handles_[0].open = true;
}

void Ems::install(Seg at) {
  uint32_t header = linearOf(at, 0);
  memory_.writeFar(header, FarPtr{0xFFFF, 0xFFFF});  // no next driver
  memory_.write16(header + 4, 0xC000);               // character device with IOCTL
  // Eight characters without the terminator fill 0Ah to 11h, right up to the entry point at 12h.
  // Programs look for the name in the segment the vector points to, so header and entry share one
  // segment.
  for (unsigned i = 0; i < 8; ++i) memory_.write8(header + DEVICE_NAME_OFFSET + i, uint8_t(DEVICE_NAME[i]));
  memory_.write8(linearOf(at, ENTRY_OFFSET), 0xCF);  // IRET: the model answers the call itself
  memory_.writeFar(layout::INTERRUPT_TABLE + 0x67 * 4, FarPtr{ENTRY_OFFSET, at});
  installed_ = true;
}

void Ems::injectFault(uint16_t function, uint8_t status, unsigned times) { faults_[function] = Fault{status, times}; }

unsigned Ems::callCount(uint16_t function) const {
  auto it = calls_.find(function);
  return it == calls_.end() ? 0 : it->second;
}

std::optional<uint16_t> Ems::pagesOf(uint16_t handle) const {
  if (handle >= HANDLE_COUNT || !handles_[handle].open) return std::nullopt;
  return uint16_t(handles_[handle].pages.size());
}

unsigned Ems::openHandles() const {
  return unsigned(std::count_if(handles_.begin() + 1, handles_.end(), [](const Handle& h) { return h.open; }));
}

// A used-up fault stays in the map with 0 remaining and is ignored; ALWAYS is never counted down.
bool Ems::faulted(uint16_t function, Registers& r) {
  auto it = faults_.find(function);
  if (it == faults_.end() || it->second.remaining == 0) return false;
  r.setAH(it->second.status);
  if (it->second.remaining != ALWAYS) --it->second.remaining;
  return true;
}

void Ems::call(Registers& r) {
  if (!installed_) return;
  uint16_t function = functionOf(r);
  // Counted before the fault check, so faulted and undefined calls are included.
  ++calls_[function];
  ++totalCalls_;
  if (faulted(function, r)) return;
  uint8_t status;
  switch (r.AH()) {
    case 0x46:
      r.setAL(version_);
      status = EMS_OK;
      break;
    case 0x43: status = allocate(r); break;
    case 0x45: status = deallocate(r); break;
    case 0x51: status = reallocate(r); break;
    case 0x57: status = r.AL() <= 1 ? moveOrExchange(r, r.AL() == 1) : uint8_t(EMS_UNDEFINED_SUBFUNCTION); break;
    default: status = EMS_UNDEFINED_FUNCTION; break;
  }
  r.setAH(status);
}

// Only the growth must fit in the free pages: going from 4 to 6 needs 2. A refusal changes
// nothing, and shrinking drops pages from the end.
bool Ems::resize(Handle& h, uint32_t pages) {
  size_t held = h.pages.size();
  if (pages > held && pages - held > freePages()) return false;
  if (pages > held) {
    while (h.pages.size() < pages)
      h.pages.push_back(std::make_unique_for_overwrite<Page>());  // as undefined as real pages
  } else {
    h.pages.resize(pages);
  }
  usedPages_ = uint16_t(usedPages_ + pages - held);
  return true;
}

uint8_t Ems::allocate(Registers& r) {
  if (r.BX == 0) return EMS_ZERO_PAGES;
  auto free = std::find_if(handles_.begin() + 1, handles_.end(), [](const Handle& h) { return !h.open; });
  if (free == handles_.end()) return EMS_NO_MORE_HANDLES;
  // Tested before the free count, so that with 64 pages in total and 60 in use, asking for 70
  // gives 87h and asking for 10 gives 88h.
  if (r.BX > totalPages_) return EMS_NOT_ENOUGH_TOTAL_PAGES;
  if (r.BX > freePages()) return EMS_NOT_ENOUGH_FREE_PAGES;
  free->open = true;
  resize(*free, r.BX);
  r.DX = uint16_t(free - handles_.begin());
  return EMS_OK;
}

// Zero pages is accepted here, unlike in allocation, and leaves the handle open but empty.
uint8_t Ems::reallocate(Registers& r) {
  if (r.DX >= HANDLE_COUNT || !handles_[r.DX].open) return EMS_INVALID_HANDLE;
  if (r.BX > totalPages_) return EMS_NOT_ENOUGH_TOTAL_PAGES;
  if (!resize(handles_[r.DX], r.BX)) return EMS_NOT_ENOUGH_FREE_PAGES;
  return EMS_OK;
}

uint8_t Ems::deallocate(Registers& r) {
  if (r.DX >= HANDLE_COUNT || !handles_[r.DX].open) return EMS_INVALID_HANDLE;
  Handle& h = handles_[r.DX];
  resize(h, 0);
  h.open = r.DX == 0;  // the system's handle stays, with no pages
  return EMS_OK;
}

// The request record: length (dword), then source and destination, each as
// type (byte), handle, offset, segment or logical page (words).
uint8_t Ems::moveOrExchange(Registers& r, bool exchange) {
  uint32_t at = linearOf(r.DS, r.SI);
  uint32_t length = memory_.read32(at);
  auto region = [&](uint32_t p) {
    return Region{memory_.read8(p), memory_.read16(p + 1), memory_.read16(p + 3), memory_.read16(p + 5)};
  };
  // The length takes 4 bytes and each region 7, hence offsets 4 and 11.
  Region source = region(at + 4), dest = region(at + 11);
  if (length > MOST_REGION) return EMS_REGION_TOO_LONG;
  if (uint8_t s = checkRegion(source, length)) return s;
  if (uint8_t s = checkRegion(dest, length)) return s;
  bool overlap = sameSpaceOverlap(source, dest, length);
  if (exchange && overlap) return EMS_EXCHANGE_OVERLAP;
  // The overlap status still means the move was done, whereas an overlapping exchange is refused
  // before a byte changes.
  if (overlap) {
    // As if through a copy: the source is read whole before the destination is written.
    gather(source, length, scratch_);
    scatter(dest, scratch_);
    return EMS_MOVE_OVERLAPPED;
  }
  for (uint32_t done = 0; done < length;) {
    uint32_t fromRun, toRun;
    uint8_t* from = bytesAt(source, done, fromRun);
    uint8_t* to = bytesAt(dest, done, toRun);
    // Each step stops at the nearer boundary. With 1000 bytes to move from offset 16000 of a page
    // to the start of another, the steps are 384 and 616. Length 0 skips the loop.
    uint32_t n = std::min({length - done, fromRun, toRun});
    if (exchange)
      std::swap_ranges(from, from + n, to);
    else
      std::memcpy(to, from, n);
    done += n;
  }
  return EMS_OK;
}

uint8_t Ems::checkRegion(const Region& region, uint32_t length) const {
  if (region.type == CONVENTIONAL) return startOf(region) + length > Memory::SIZE ? EMS_CONVENTIONAL_WRAPS : EMS_OK;
  if (region.type != EXPANDED) return EMS_UNDEFINED_MEMORY_TYPE;
  if (region.handle >= HANDLE_COUNT || !handles_[region.handle].open) return EMS_INVALID_HANDLE;
  if (region.offset >= PAGE_SIZE) return EMS_OFFSET_BEYOND_PAGE;
  size_t pages = handles_[region.handle].pages.size();
  if (region.segmentOrPage >= pages) return EMS_PAGE_OUT_OF_RANGE;
  // A region may end exactly at the handle's last byte: with 2 pages, page 1 at offset 16000 has
  // room for 384 bytes, and 385 is refused.
  if (startOf(region) + length > pages * PAGE_SIZE) return EMS_REGION_BEYOND_HANDLE;
  return EMS_OK;
}

uint64_t Ems::startOf(const Region& region) const {
  if (region.type == CONVENTIONAL) return linearOf(region.segmentOrPage, region.offset);
  return uint64_t(region.segmentOrPage) * PAGE_SIZE + region.offset;
}

bool Ems::sameSpaceOverlap(const Region& a, const Region& b, uint32_t length) const {
  if (a.type != b.type || (a.type == EXPANDED && a.handle != b.handle) || length == 0) return false;
  uint64_t sa = startOf(a), sb = startOf(b);
  // Regions that merely touch do not overlap: for 50 bytes from 100, a second start of 149
  // overlaps and 150 does not.
  return sa < sb + length && sb < sa + length;
}

uint8_t* Ems::bytesAt(const Region& region, uint32_t offset, uint32_t& run) {
  uint64_t at = startOf(region) + offset;
  if (region.type == CONVENTIONAL) {
    run = uint32_t(Memory::SIZE - at);
    return memory_.span(uint32_t(at), run).data();
  }
  // Pages are separate host allocations, so a run cannot cross a page end. Position 20000 is page
  // 1, offset 3616, with 12768 bytes left.
  run = uint32_t(PAGE_SIZE - at % PAGE_SIZE);
  return handles_[region.handle].pages[at / PAGE_SIZE]->data() + at % PAGE_SIZE;
}

void Ems::gather(const Region& region, uint32_t length, std::vector<uint8_t>& into) {
  // Sized exactly, even when the buffer was longer before, because scatter takes its length from
  // the buffer.
  into.resize(length);
  for (uint32_t done = 0, run; done < length; done += run) {
    const uint8_t* from = bytesAt(region, done, run);
    run = std::min(run, length - done);
    std::memcpy(into.data() + done, from, run);
  }
}

void Ems::scatter(const Region& region, const std::vector<uint8_t>& from) {
  uint32_t length = uint32_t(from.size());
  for (uint32_t done = 0, run; done < length; done += run) {
    uint8_t* to = bytesAt(region, done, run);
    // The run reaches to the end of the page or of memory, so it is cut to what is left to write.
    run = std::min(run, length - done);
    std::memcpy(to, from.data() + done, run);
  }
}

}  // namespace machine
