/*
 * Stores and loads whole blocks in the swap file of one running player and checks the file, the
 * slot map and the messages after each step. A store takes the lowest free slot, counted from 1,
 * and writes BLOCK_SIZE bytes at that slot's place; a successful load copies them back and frees
 * the slot. The map, the handle and the file name live in the player's state between calls, so the
 * order of stores and loads in a test decides its slot numbers. A full disk leaves its error
 * pending, while a failed creation or read is printed at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/store/BlockStore.h"
#include "play/store/SwapFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using store_test::Pattern;
using testing_support::FileSizeLimit;

namespace {

using SwapFileTest = store_test::StoreTest;

TEST_F(SwapFileTest, TheFirstStoreCreatesTheFileHereAndFreedSlotsAreReused) {
  runPlayer([&](Player& p) {
    machine::FarPtr one = PatternArea(p, 1), two = PatternArea(p, 2), back = PatternArea(p, 0);
    EXPECT_TRUE(dir.names().empty());
    uint16_t slot = 0;
    ASSERT_TRUE(SwapStore(p, one, slot));
    EXPECT_EQ(slot, 1);
    ASSERT_EQ(dir.names().size(), 1u);
    std::string name = dir.names()[0];
    EXPECT_STRCASEEQ(p.state.store.SwapName, name.c_str());  // relative: the current directory

    ASSERT_TRUE(SwapStore(p, two, slot));
    EXPECT_EQ(slot, 2);
    ASSERT_TRUE(SwapLoad(p, 1, back));
    EXPECT_TRUE(HoldsPattern(p, back, 1));
    ASSERT_TRUE(SwapStore(p, two, slot));
    EXPECT_EQ(slot, 1);  // at file offset 0 again
    // Three stores, yet two blocks: the third overwrote the freed slot 1 instead of growing the
    // file.
    EXPECT_EQ(dir.read(name).size(), 2u * BLOCK_SIZE);
    ASSERT_TRUE(SwapLoad(p, 1, back));
    EXPECT_TRUE(HoldsPattern(p, back, 2));
    ASSERT_TRUE(SwapLoad(p, 2, machine::FarPtr{}));  // released without a read
    EXPECT_EQ(p.state.store.SwapSlotMap[0], 0);
    EXPECT_EQ(host.err, "");
  });
}

TEST_F(SwapFileTest, AFullDiskFailsTheStoreAndFreesItsSlot) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t slot = 0;
    ASSERT_TRUE(SwapStore(p, area, slot));
    {
      FileSizeLimit disk(BLOCK_SIZE + 100);  // slot 2 gets 100 bytes
      EXPECT_FALSE(SwapStore(p, area, slot));
      EXPECT_EQ(PendingText(p), "Disk full");
      EXPECT_EQ(host.err, "");  // pending, not printed
      // The map fills from the high bit down, so 0x80 is slot 1 alone; a slot 2 left taken by the
      // failed store would give 0xC0.
      EXPECT_EQ(p.state.store.SwapSlotMap[0], 0x80);
    }
    ASSERT_TRUE(SwapStore(p, area, slot));
    EXPECT_EQ(slot, 2);
  });
}

TEST_F(SwapFileTest, AFailedCreationIsPrintedAndTriedAgainNextTime) {
  std::filesystem::create_directory(dir.file("work"));
  runPlayer([&](Player& p) {
    p.machine.files.setCurrentHostDirectory(dir.file("work"));
    // The directory has to exist while it is made current, so it is removed only afterwards;
    // creating the file then meets a missing path.
    std::filesystem::remove(dir.file("work"));
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t slot = 0;
    EXPECT_FALSE(SwapStore(p, area, slot));
    EXPECT_EQ(host.err, "Path not found\r\n");
    // A handle of 0 stands for no file yet, and the next store tries the creation again.
    EXPECT_EQ(p.state.store.SwapHandle, 0);
    std::filesystem::create_directory(dir.file("work"));
    ASSERT_TRUE(SwapStore(p, area, slot));
    EXPECT_EQ(slot, 1);
  });
}

TEST_F(SwapFileTest, ReadingASlotNotInUseIsPrintedAtOnce) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t slot = 0;
    for (uint16_t bad : {0, 1, 1025}) {  // before the file exists, too
      host.err.clear();
      EXPECT_FALSE(SwapLoad(p, bad, area)) << bad;
      EXPECT_EQ(host.err, "Swap read\r\n") << bad;
      EXPECT_EQ(PendingText(p), "");
    }
    ASSERT_TRUE(SwapStore(p, area, slot));
    ASSERT_TRUE(SwapStore(p, area, slot));
    std::filesystem::resize_file(dir.file(p.state.store.SwapName), BLOCK_SIZE + 10);  // slot 2 cut short
    host.err.clear();
    EXPECT_FALSE(SwapLoad(p, 2, area));
    EXPECT_EQ(host.err, "Swap read\r\n");
    // 0xC0 is slots 1 and 2 together: a load that fails does not free its slot as a successful one
    // does.
    EXPECT_EQ(p.state.store.SwapSlotMap[0], 0xC0);  // still taken
  });
}

TEST_F(SwapFileTest, CloseKeepsTheNameAndDeleteRemovesTheFileOnce) {
  runPlayer([&](Player& p) {
    machine::FarPtr area = PatternArea(p, 1);
    uint16_t slot;
    ASSERT_TRUE(SwapStore(p, area, slot));
    std::string name = p.state.store.SwapName;
    SwapClose(p);
    // The handle stays nonzero over the close and goes to 0 with the delete, after which a second
    // delete leaves the disk alone.
    EXPECT_NE(p.state.store.SwapHandle, 0);
    EXPECT_EQ(dir.names().size(), 1u);
    SwapDelete(p);
    EXPECT_EQ(p.state.store.SwapHandle, 0);
    EXPECT_TRUE(dir.names().empty());
    dir.write(name, Pattern(10, 1));  // a file of that name made since is left alone
    SwapDelete(p);
    EXPECT_EQ(dir.names().size(), 1u);
  });
}

}  // namespace
