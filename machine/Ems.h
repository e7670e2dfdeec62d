#pragma once
// The expanded-memory manager (LIM EMS 4.0) behind INT 67h: a pool of 16 KB
// pages handed out to handles, and the move/exchange region function that
// copies between conventional memory and a handle's pages without a page frame.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "machine/Memory.h"
#include "machine/Registers.h"

namespace machine {

// Status codes in AH, as LIM 4.0 numbers them.
enum EmsStatus : uint8_t {
  EMS_OK = 0x00,
  EMS_SOFTWARE_FAILURE = 0x80,
  EMS_INVALID_HANDLE = 0x83,
  EMS_UNDEFINED_FUNCTION = 0x84,
  EMS_NO_MORE_HANDLES = 0x85,
  EMS_NOT_ENOUGH_TOTAL_PAGES = 0x87,
  EMS_NOT_ENOUGH_FREE_PAGES = 0x88,
  EMS_ZERO_PAGES = 0x89,
  EMS_PAGE_OUT_OF_RANGE = 0x8A,
  EMS_UNDEFINED_SUBFUNCTION = 0x8F,
  EMS_MOVE_OVERLAPPED = 0x92,
  EMS_REGION_BEYOND_HANDLE = 0x93,
  EMS_OFFSET_BEYOND_PAGE = 0x95,
  EMS_REGION_TOO_LONG = 0x96,
  EMS_EXCHANGE_OVERLAP = 0x97,
  EMS_UNDEFINED_MEMORY_TYPE = 0x98,
  EMS_CONVENTIONAL_WRAPS = 0xA2,
};

class Ems {
 public:
  static constexpr uint32_t PAGE_SIZE = 16'384;
  static constexpr uint16_t HANDLE_COUNT = 255;  // handle 0 is the system's own, with no pages
  static constexpr uint16_t DEVICE_NAME_OFFSET = 0x0A;
  static constexpr uint16_t ENTRY_OFFSET = 0x12;
  static constexpr char DEVICE_NAME[9] = "EMMXXXX0";

  // A function as tests name it: AH in the high byte, AL where the function has sub-functions.
  static constexpr uint16_t GET_VERSION = 0x4600;
  static constexpr uint16_t ALLOCATE = 0x4300;
  static constexpr uint16_t DEALLOCATE = 0x4500;
  static constexpr uint16_t REALLOCATE = 0x5100;
  static constexpr uint16_t MOVE_REGION = 0x5700;
  static constexpr uint16_t EXCHANGE_REGION = 0x5701;
  static uint16_t functionOf(const Registers& r) { return r.AH() == 0x57 ? r.AX : uint16_t(r.AH() << 8); }

  // `kb` of expanded memory in 16 KB pages; the version as major.minor.
  Ems(Memory& memory, unsigned kb, uint8_t major, uint8_t minor);
  Ems(const Ems&) = delete;
  Ems& operator=(const Ems&) = delete;

  // Writes the device header at segment `at` and points INT 67h at its entry.
  void install(Seg at);
  bool installed() const { return installed_; }

  // INT 67h: function in AH, status back in AH. Without a manager the vector
  // leads to the BIOS's IRET and nothing changes.
  //   46h             AL = version (BCD)
  //   43h BX pages    DX = new handle
  //   51h DX, BX      BX = the handle's new page count
  //   5700h/5701h     DS:SI = the 18-byte move/exchange request
  //   45h DX          releases the handle and its pages
  void call(Registers& r);

  // For tests: the next `times` calls of `function` answer `status` and change nothing else.
  static constexpr unsigned ALWAYS = ~0u;
  void injectFault(uint16_t function, uint8_t status, unsigned times = ALWAYS);
  void clearFaults() { faults_.clear(); }
  unsigned callCount(uint16_t function) const;
  unsigned totalCalls() const { return totalCalls_; }

  uint16_t totalPages() const { return totalPages_; }
  uint16_t freePages() const { return uint16_t(totalPages_ - usedPages_); }
  std::optional<uint16_t> pagesOf(uint16_t handle) const;  // none when the handle is not open
  unsigned openHandles() const;                            // not counting handle 0

 private:
  using Page = std::array<uint8_t, PAGE_SIZE>;
  struct Handle {
    bool open = false;
    std::vector<std::unique_ptr<Page>> pages;
  };
  struct Region {
    uint8_t type;  // 0 conventional, 1 expanded
    uint16_t handle;
    uint16_t offset;
    uint16_t segmentOrPage;
  };
  struct Fault {
    uint8_t status;
    unsigned remaining;
  };

  bool faulted(uint16_t function, Registers& r);
  uint8_t allocate(Registers& r);
  uint8_t reallocate(Registers& r);
  uint8_t deallocate(Registers& r);
  uint8_t moveOrExchange(Registers& r, bool exchange);
  uint8_t checkRegion(const Region& region, uint32_t length) const;
  bool sameSpaceOverlap(const Region& a, const Region& b, uint32_t length) const;
  uint64_t startOf(const Region& region) const;
  // The bytes at `offset` into a checked region, and how many follow them contiguously.
  uint8_t* bytesAt(const Region& region, uint32_t offset, uint32_t& run);
  void gather(const Region& region, uint32_t length, std::vector<uint8_t>& into);
  void scatter(const Region& region, const std::vector<uint8_t>& from);
  bool resize(Handle& h, uint32_t pages);

  Memory& memory_;
  const uint16_t totalPages_;
  const uint8_t version_;
  uint16_t usedPages_ = 0;
  bool installed_ = false;
  std::array<Handle, HANDLE_COUNT> handles_;
  std::map<uint16_t, Fault> faults_;
  std::map<uint16_t, unsigned> calls_;
  unsigned totalCalls_ = 0;
  std::vector<uint8_t> scratch_;
};

}  // namespace machine
