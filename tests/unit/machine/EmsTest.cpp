/*
 * Exercises the expanded memory manager as a program does, by loading registers, making the call
 * and reading the status from AH. Most tests use a manager with 256 pages of 16 KB and watch its
 * page and handle counts. Moves and exchanges take their arguments from a record in emulated
 * memory, which the fixture builds before each call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "machine/Ems.h"
#include "machine/Layout.h"
#include "machine/Machine.h"
#include "tests/support/FakeHost.h"

using namespace machine;

namespace {

struct EmsTest : ::testing::Test {
  Memory memory;
  Ems ems{memory, 4096, 4, 0};  // 256 pages
  EmsTest() { ems.install(layout::EMS_DRIVER); }

  // Takes AX with the function number in its high byte, BX and DX, and returns the registers as
  // the manager left them.
  Registers call(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    Registers r;
    r.AX = ax;
    r.BX = bx;
    r.DX = dx;
    ems.call(r);
    return r;
  }
  uint16_t allocate(uint16_t pages) {
    Registers r = call(0x4300, pages);
    EXPECT_EQ(r.AH(), EMS_OK);
    return r.DX;
  }

  // A request record at 2000:0000.
  static constexpr Seg REQUEST = 0x2000;
  struct Side {
    uint8_t type;
    uint16_t handle, offset, segmentOrPage;
  };
  // The record holds a 4-byte length, then the source and the destination at 7 bytes each: type,
  // handle, offset, and segment or page. The source therefore starts at 4 and the destination at 4
  // + 7 = 11. DS:SI points to the record.
  uint8_t move(uint16_t ax, uint32_t length, Side from, Side to) {
    uint32_t at = linearOf(REQUEST, 0);
    memory.write32(at, length);
    for (auto [side, base] : {std::pair{from, at + 4}, std::pair{to, at + 11}}) {
      memory.write8(base, side.type);
      memory.write16(base + 1, side.handle);
      memory.write16(base + 3, side.offset);
      memory.write16(base + 5, side.segmentOrPage);
    }
    Registers r;
    r.AX = ax;
    r.DS = REQUEST;
    r.SI = 0;
    ems.call(r);
    return r.AH();
  }
  static Side Conventional(Seg seg, uint16_t off = 0) { return {0, 0, off, seg}; }
  static Side Expanded(uint16_t handle, uint16_t page, uint16_t off = 0) { return {1, handle, off, page}; }
  // The pattern steps by 7 modulo 256, so seed 5 gives 5, 12, 19 and so on. holds() recomputes it
  // from the same seed, and data shifted by a few bytes does not match.
  void fill(uint32_t at, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; ++i) memory.write8(uint32_t(at + i), uint8_t(seed + i * 7));
  }
  bool holds(uint32_t at, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; ++i)
      if (memory.read8(uint32_t(at + i)) != uint8_t(seed + i * 7)) return false;
    return true;
  }
};

// Programs look for a manager by reading the device name at a fixed offset in the segment of
// vector 67h. With no memory configured the name must be absent, yet the vector still has to lead
// to an IRET so that a stray interrupt returns.
TEST(EmsInstallTest, TheVectorLeadsToTheDeviceNameOnlyWhenAManagerIsInstalled) {
  for (unsigned kb : {4096u, 0u}) {
    testing_support::FakeHost host;
    MachineConfig config;
    config.emsKb = kb;
    Machine m(host, config);
    FarPtr vector = m.dos.vector(0x67);
    char name[9] = {};
    for (int i = 0; i < 8; ++i) name[i] = char(m.memory.read8(linearOf(vector.seg, Ems::DEVICE_NAME_OFFSET) + i));
    EXPECT_EQ(std::strcmp(name, "EMMXXXX0") == 0, kb > 0) << kb;
    EXPECT_EQ(m.memory.read8(vector.linear()), 0xCF);  // an IRET either way
    Registers r;
    r.AX = 0x4600;
    m.ems.call(r);
    EXPECT_EQ(r.AX, kb > 0 ? 0x0040 : 0x4600) << kb;  // no manager: nothing answers
  }
}

// The major number goes in the high four bits and the minor in the low four: 3.2 becomes 0x32.
TEST(EmsVersionTest, TheVersionComesInBinaryCodedDecimal) {
  Memory memory;
  struct Case {
    uint8_t major, minor, bcd;
  } cases[] = {{4, 0, 0x40}, {3, 2, 0x32}, {4, 1, 0x41}};
  for (const auto& c : cases) {
    Ems ems(memory, 64, c.major, c.minor);
    ems.install(layout::EMS_DRIVER);
    Registers r;
    r.AX = 0x4600;
    ems.call(r);
    EXPECT_EQ(r.AH(), EMS_OK);
    EXPECT_EQ(r.AL(), c.bcd);
  }
}

// A request for 257 pages exceeds the whole of memory, while 57 with 200 taken exceeds only the 56
// still free, and the two have different statuses. The 254 single-page handles leave 2 pages over,
// so the last refusal is for want of a handle, not of pages.
TEST_F(EmsTest, AllocationRefusalsCarryTheirStatus) {
  EXPECT_EQ(ems.totalPages(), 256);
  EXPECT_EQ(call(0x4300, 0).AH(), EMS_ZERO_PAGES);
  EXPECT_EQ(call(0x4300, 257).AH(), EMS_NOT_ENOUGH_TOTAL_PAGES);
  uint16_t big = allocate(200);
  EXPECT_NE(big, 0);
  EXPECT_EQ(call(0x4300, 57).AH(), EMS_NOT_ENOUGH_FREE_PAGES);
  EXPECT_EQ(ems.freePages(), 56);
  EXPECT_EQ(call(0x4500, 0, big).AH(), EMS_OK);
  for (int i = 0; i < 254; ++i) allocate(1);  // handles 1 to 254
  EXPECT_EQ(call(0x4300, 1).AH(), EMS_NO_MORE_HANDLES);
}

// With 10 and 246 pages held nothing is free, so growing to 11 fails. Shrinking to 2 frees 8, and
// releasing the other handle makes 8 + 246 = 254. A handle can be released only once.
TEST_F(EmsTest, ReallocationAndDeallocationCheckTheHandle) {
  uint16_t h = allocate(1);
  EXPECT_EQ(call(0x5100, 10, h).AH(), EMS_OK);
  EXPECT_EQ(ems.pagesOf(h), 10);
  EXPECT_EQ(call(0x5100, 300, h).AH(), EMS_NOT_ENOUGH_TOTAL_PAGES);
  uint16_t other = allocate(246);
  EXPECT_EQ(call(0x5100, 11, h).AH(), EMS_NOT_ENOUGH_FREE_PAGES);
  EXPECT_EQ(ems.pagesOf(h), 10);  // a refusal changes nothing
  EXPECT_EQ(call(0x5100, 2, h).AH(), EMS_OK);
  EXPECT_EQ(ems.freePages(), 8);
  EXPECT_EQ(call(0x5100, 1, 77).AH(), EMS_INVALID_HANDLE);
  EXPECT_EQ(call(0x4500, 0, other).AH(), EMS_OK);
  EXPECT_EQ(call(0x4500, 0, other).AH(), EMS_INVALID_HANDLE);
  EXPECT_EQ(call(0x4500, 0, 0xFFFF).AH(), EMS_INVALID_HANDLE);
  EXPECT_EQ(ems.freePages(), 254);
  EXPECT_EQ(ems.openHandles(), 1u);
}

// 1,000 + 20,000 bytes run past the 16,384 of page 1 into page 2, so a copy confined to one page
// would fail. After the exchange, conventional memory holds the old pattern (seed 5) and the
// handle the new one (seed 9), which the last move reads back.
TEST_F(EmsTest, MoveAndExchangeCopyAcrossPageBoundaries) {
  uint16_t h = allocate(3);
  fill(0x30000, 20'000, 5);
  // From conventional memory into the handle, starting 1,000 bytes into page 1.
  EXPECT_EQ(move(0x5700, 20'000, Conventional(0x3000), Expanded(h, 1, 1'000)), EMS_OK);
  EXPECT_EQ(move(0x5700, 20'000, Expanded(h, 1, 1'000), Conventional(0x5000)), EMS_OK);
  EXPECT_TRUE(holds(0x50000, 20'000, 5));

  fill(0x60000, 16'384, 9);
  EXPECT_EQ(move(0x5701, 16'384, Conventional(0x6000), Expanded(h, 1, 1'000)), EMS_OK);
  EXPECT_TRUE(holds(0x60000, 16'384, 5));
  EXPECT_EQ(move(0x5700, 16'384, Expanded(h, 1, 1'000), Conventional(0x7000)), EMS_OK);
  EXPECT_TRUE(holds(0x70000, 16'384, 9));
}

// Several cases are just over a limit: the handle has pages 0 and 1, so page 2 is the first it
// lacks, offset 0x4000 the first outside a page, and 16,385 bytes from page 1 one too many.
// FFFF:0008 is 0xFFFF8, so 32 bytes from there cross 1 MB. The exchange covers bytes 0-99 and
// 50-149.
TEST_F(EmsTest, BadRequestsAreRefusedWithTheirStatus) {
  uint16_t h = allocate(2);
  struct Case {
    const char* what;
    uint16_t ax;
    uint32_t length;
    Side from, to;
    uint8_t status;
  } cases[] = {
      {"region over 1 MB", 0x5700, 0x100001, Conventional(0), Expanded(h, 0), EMS_REGION_TOO_LONG},
      {"memory type 2", 0x5700, 16, {2, 0, 0, 0}, Expanded(h, 0), EMS_UNDEFINED_MEMORY_TYPE},
      {"closed handle", 0x5700, 16, Conventional(0x3000), Expanded(9, 0), EMS_INVALID_HANDLE},
      {"offset past the page", 0x5700, 16, Conventional(0x3000), Expanded(h, 0, 0x4000), EMS_OFFSET_BEYOND_PAGE},
      {"page not held", 0x5700, 16, Conventional(0x3000), Expanded(h, 2), EMS_PAGE_OUT_OF_RANGE},
      {"past the handle's end", 0x5700, 16'385, Conventional(0x3000), Expanded(h, 1), EMS_REGION_BEYOND_HANDLE},
      {"past 1 MB", 0x5700, 32, Conventional(0xFFFF, 0x0008), Expanded(h, 0), EMS_CONVENTIONAL_WRAPS},
      {"overlapping exchange", 0x5701, 100, Expanded(h, 0, 0), Expanded(h, 0, 50), EMS_EXCHANGE_OVERLAP},
      {"sub-function 2", 0x5702, 16, Conventional(0x3000), Expanded(h, 0), EMS_UNDEFINED_SUBFUNCTION},
  };
  for (const auto& c : cases) EXPECT_EQ(move(c.ax, c.length, c.from, c.to), c.status) << c.what;
  EXPECT_EQ(call(0x4000).AH(), EMS_UNDEFINED_FUNCTION);
}

// The destination starts 50 bytes into the source, so copying upwards byte by byte would overwrite
// source bytes before they were read. The status reports the overlap, but the data has been moved
// in full.
TEST_F(EmsTest, AnOverlappingMoveIsDoneAsIfThroughACopy) {
  fill(0x30000, 200, 3);
  EXPECT_EQ(move(0x5700, 150, Conventional(0x3000), Conventional(0x3000, 50)), EMS_MOVE_OVERLAPPED);
  EXPECT_TRUE(holds(0x30032, 150, 3));
}

// An injected fault sets the status and skips the work: DX keeps its value and no page is taken.
// The call still counts, which is why ALLOCATE ends at 2. Move and exchange share AH = 57h but are
// told apart by AL, for faults as for counts.
TEST_F(EmsTest, AnInjectedFaultAnswersInsteadOfTheManager) {
  ems.injectFault(Ems::ALLOCATE, EMS_SOFTWARE_FAILURE, 1);
  Registers r = call(0x4300, 1, 0x1234);
  EXPECT_EQ(r.AH(), EMS_SOFTWARE_FAILURE);
  EXPECT_EQ(r.DX, 0x1234);
  EXPECT_EQ(ems.freePages(), 256);
  EXPECT_EQ(call(0x4300, 1).AH(), EMS_OK);  // only once
  ems.injectFault(Ems::MOVE_REGION, EMS_SOFTWARE_FAILURE);
  EXPECT_EQ(move(0x5700, 16, Conventional(0x3000), Conventional(0x4000)), EMS_SOFTWARE_FAILURE);
  EXPECT_EQ(move(0x5701, 16, Conventional(0x3000), Conventional(0x4000)), EMS_OK);  // exchange is another function
  EXPECT_EQ(ems.callCount(Ems::ALLOCATE), 2u);
  EXPECT_EQ(ems.callCount(Ems::MOVE_REGION), 1u);
}

}  // namespace
