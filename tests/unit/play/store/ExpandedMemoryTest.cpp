/*
 * Stores 16 KB areas in expanded memory and brings them back, against a simulated manager that
 * counts its calls and can be made to fail. EmsStore takes the lowest free page and gives its
 * number, counted from 1; EmsLoad copies a page back and frees it; EmsExchange swaps contents and
 * leaves the page taken. They share one handle, the count of pages held and a request record in
 * the player's state, and EmsRelease ends their use of the handle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/store/BlockStore.h"
#include "play/store/ExpandedMemory.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using machine::Ems;

namespace {

using ExpandedMemoryTest = store_test::StoreTest;

// The call counts show how far each attempt got: none without a manager, one when the version
// settles it, two when allocation is refused. The second attempt must add no calls and no text, so
// the first failure is remembered.
TEST_F(ExpandedMemoryTest, AManagerThatCannotServeIsAskedNoMoreInTheRun) {
  struct Case {
    const char* what;
    unsigned kb;
    uint8_t major, minor;
    uint16_t faultyFunction;
    const char* text;
    unsigned calls;
  } cases[] = {
      {"no manager", 0, 4, 0, 0, "", 0},
      {"version 3.2", 4096, 3, 2, 0, "", 1},
      {"version query fails", 4096, 4, 0, Ems::GET_VERSION, "Error in EMS", 1},
      {"allocation refused", 4096, 4, 0, Ems::ALLOCATE, "", 2},
  };
  for (const auto& c : cases) {
    config.emsKb = c.kb;
    config.emsMajor = c.major;
    config.emsMinor = c.minor;
    // A fresh host and machine for each case, so the call count starts at 0 and an earlier refusal
    // is not carried over.
    testing_support::FakeHost fresh;
    machine::Machine m(fresh, config);
    if (c.faultyFunction) m.ems.injectFault(c.faultyFunction, machine::EMS_SOFTWARE_FAILURE);
    RunPlayerOn(m, [&](Player& p) {
      machine::FarPtr area = PatternArea(p, 1);
      uint16_t page = 0;
      EXPECT_FALSE(EmsStore(p, area, page)) << c.what;
      EXPECT_EQ(PendingText(p), c.text) << c.what;
      EXPECT_EQ(m.ems.totalCalls(), c.calls) << c.what;
      // Without this, a text left by the first attempt could be mistaken for one from the second.
      ClearError(p);
      EXPECT_FALSE(EmsStore(p, area, page)) << c.what;
      EXPECT_EQ(PendingText(p), "") << c.what;
      EXPECT_EQ(m.ems.totalCalls(), c.calls) << c.what;
      EXPECT_EQ(p.state.store.EmsHandle, 0);
    });
  }
}

TEST_F(ExpandedMemoryTest, PagesGrowOneAtATimeAndAreReused) {
  runPlayer([&](Player& p) {
    machine::FarPtr one = PatternArea(p, 1), two = PatternArea(p, 2);
    uint16_t page = 0;
    ASSERT_TRUE(EmsStore(p, one, page));
    EXPECT_EQ(page, 1);
    uint16_t handle = p.state.store.EmsHandle;
    EXPECT_NE(handle, 0);
    EXPECT_EQ(p.state.store.EmsPagesHeld, 1);
    EXPECT_EQ(p.machine.ems.pagesOf(handle), 1);
    ASSERT_TRUE(EmsStore(p, two, page));
    EXPECT_EQ(page, 2);
    EXPECT_EQ(p.state.store.EmsPagesHeld, 2);
    EXPECT_EQ(p.machine.ems.pagesOf(handle), 2);

    // Filled with another pattern first, so finding pattern 1 afterwards proves that the load
    // wrote it.
    machine::FarPtr back = PatternArea(p, 9);
    ASSERT_TRUE(EmsLoad(p, 1, back));
    EXPECT_TRUE(HoldsPattern(p, back, 1));
    ASSERT_TRUE(EmsStore(p, two, page));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(p.state.store.EmsPagesHeld, 2);
    // The first store allocates the handle with one page, the second grows it to two, and the
    // third finds page 1 free and needs no growth.
    EXPECT_EQ(p.machine.ems.callCount(Ems::REALLOCATE), 1u);
    ASSERT_TRUE(EmsLoad(p, 2, back));
    EXPECT_TRUE(HoldsPattern(p, back, 2));
  });
}

TEST_F(ExpandedMemoryTest, TheRequestRecordLivesInThePlayersState) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t page;
    ASSERT_TRUE(EmsStore(p, area, page));
    // The second store takes page 2, whose index is 1. With only one store the index would be 0
    // and could not be told from a field left unset.
    ASSERT_TRUE(EmsStore(p, area, page));
    const uint8_t* r = p.state.store.MoveRegion;
    // The record is packed, with words at odd offsets such as 5 and 7, so they are put together
    // from bytes, low byte first.
    auto word = [&](int at) { return uint16_t(r[at] | r[at + 1] << 8); };
    EXPECT_EQ(word(0) | word(2) << 16, 16'384);
    EXPECT_EQ(r[4], 0);  // from conventional memory: the area
    EXPECT_EQ(word(5), 0);
    EXPECT_EQ(word(7), area.off);
    EXPECT_EQ(word(9), area.seg);
    EXPECT_EQ(r[11], 1);  // to expanded memory: page index 1 of the handle
    EXPECT_EQ(word(12), p.state.store.EmsHandle);
    EXPECT_EQ(word(14), 0);
    EXPECT_EQ(word(16), 1);
  });
}

TEST_F(ExpandedMemoryTest, LoadingAPageNotInUseIsABadIndex) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t page;
    ASSERT_TRUE(EmsStore(p, area, page));
    ASSERT_TRUE(EmsStore(p, area, page));
    ASSERT_TRUE(EmsLoad(p, 2, machine::FarPtr{}));  // released without a copy
    // In turn: no page, a page just released, one not yet taken, the last number the map can hold,
    // the first beyond it, and the largest 16-bit value.
    for (uint16_t bad : {0, 2, 3, 1024, 1025, 0xFFFF}) {
      ClearError(p);
      EXPECT_FALSE(EmsLoad(p, bad, area)) << bad;
      EXPECT_EQ(PendingText(p), "Bad EMS index") << bad;
    }
  });
}

TEST_F(ExpandedMemoryTest, The1025thPageFailsWithoutAText) {
  config.emsKb = 32'768;  // more pages than the map has bits
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t page = 0;
    for (unsigned i = 1; i <= 1024; ++i) {
      ASSERT_TRUE(EmsStore(p, area, page)) << i;
      ASSERT_EQ(page, i);
    }
    unsigned callsBefore = p.machine.ems.totalCalls();
    EXPECT_FALSE(EmsStore(p, area, page));
    EXPECT_EQ(PendingText(p), "");
    // The full map alone decides this, so the manager is not asked, although its 32,768 KB make
    // 2,048 pages and it would have room.
    EXPECT_EQ(p.machine.ems.totalCalls(), callsBefore);
    EXPECT_EQ(p.machine.ems.pagesOf(p.state.store.EmsHandle), 1024);
  });
}

TEST_F(ExpandedMemoryTest, AFailedMoveLeavesNothingTaken) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1), back = PatternArea(p, 2);
    uint16_t page = 0;
    ASSERT_TRUE(EmsStore(p, area, page));
    p.machine.ems.injectFault(Ems::MOVE_REGION, machine::EMS_SOFTWARE_FAILURE, 1);
    EXPECT_FALSE(EmsStore(p, area, page));
    EXPECT_EQ(PendingText(p), "Error in EMS");
    // A page still marked as taken by the failed store would make this one return 3.
    ASSERT_TRUE(EmsStore(p, area, page));
    EXPECT_EQ(page, 2);  // the failed store gave its page back

    // A failed load keeps the page and its contents.
    p.machine.ems.injectFault(Ems::MOVE_REGION, machine::EMS_SOFTWARE_FAILURE, 1);
    EXPECT_FALSE(EmsLoad(p, 1, back));
    EXPECT_EQ(PendingText(p), "Error in EMS");
    // Had the failed load freed the page, this retry would be refused as a bad index.
    ASSERT_TRUE(EmsLoad(p, 1, back));
    EXPECT_TRUE(HoldsPattern(p, back, 1));
  });
}

TEST_F(ExpandedMemoryTest, ExchangeSwapsAnAreaWithAPageThatStaysTaken) {
  runPlayer([&](Player& p) {
    machine::FarPtr one = PatternArea(p, 1), two = PatternArea(p, 2);
    uint16_t page;
    ASSERT_TRUE(EmsStore(p, one, page));
    // Afterwards the area holds pattern 1 and the page pattern 2; the load below confirms the
    // second half.
    ASSERT_TRUE(EmsExchange(p, two, page));
    EXPECT_TRUE(HoldsPattern(p, two, 1));
    ASSERT_TRUE(EmsLoad(p, page, one));
    EXPECT_TRUE(HoldsPattern(p, one, 2));
    p.machine.ems.injectFault(Ems::EXCHANGE_REGION, machine::EMS_SOFTWARE_FAILURE, 1);
    EXPECT_FALSE(EmsExchange(p, two, page));
    EXPECT_EQ(PendingText(p), "Error in EMS");
  });
}

TEST_F(ExpandedMemoryTest, ReleaseGivesTheHandleBackOnce) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t page;
    ASSERT_TRUE(EmsStore(p, area, page));
    uint16_t handle = p.state.store.EmsHandle;
    EmsRelease(p);
    // The first call clears EmsHandle, so the second has nothing to give back and the manager sees
    // a single deallocation.
    EmsRelease(p);
    EXPECT_EQ(p.state.store.EmsHandle, 0);
    EXPECT_EQ(p.machine.ems.callCount(Ems::DEALLOCATE), 1u);
    EXPECT_FALSE(p.machine.ems.pagesOf(handle));
    EXPECT_EQ(p.machine.ems.freePages(), p.machine.ems.totalPages());
    EXPECT_EQ(PendingText(p), "");
  });
}

TEST_F(ExpandedMemoryTest, ARefusedReleaseLeavesTheTextPending) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t page;
    ASSERT_TRUE(EmsStore(p, area, page));
    p.machine.ems.injectFault(Ems::DEALLOCATE, machine::EMS_INVALID_HANDLE);
    EmsRelease(p);
    EXPECT_EQ(PendingText(p), "Error in EMS");
    // The handle is forgotten even though the manager refused it, so a later release would not try
    // it again.
    EXPECT_EQ(p.state.store.EmsHandle, 0);
    EXPECT_EQ(host.err, "");  // nobody prints it
  });
}

}  // namespace
