/*
 * Registers files by name with the player, which gives back an id and a count of 16 KB blocks, and
 * then reads those files block by block. All files share one system handle, and OpenFileId in the
 * store's state says which file it stands on, with 0 for none. A read of another file therefore
 * has to open that file again by its registered name. Failed registrations and reads return false
 * and leave a text, which PendingText fetches from the player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/store/BlockStore.h"
#include "play/store/FileRegistry.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using store_test::Pattern;

namespace {

class FileRegistryTest : public store_test::StoreTest {
 protected:
  // The caller gets just the address of the 16 KB block, so nothing here can free it. A failed
  // allocation is recorded by EXPECT but does not stop the test.
  static machine::FarPtr Area(Player& p) {
    MemBlock block;
    EXPECT_TRUE(MemAlloc(p, BLOCK_SIZE, block));
    return block.at;
  }
};

TEST_F(FileRegistryTest, EveryRegistrationGetsTheNextIdEvenWhenItFails) {
  dir.write("a.flc", Pattern(100, 1));
  runPlayer([&](Player& p) {
    uint16_t id = 0, blocks = 0;
    ASSERT_TRUE(RegisterFile(p, "a.flc", id, blocks));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(blocks, 1);
    // The same file in other letter case gets a second record with its own id: registering does
    // not look for an earlier one.
    ASSERT_TRUE(RegisterFile(p, "A.FLC", id, blocks));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(p.state.store.OpenFileId, 2);
    EXPECT_FALSE(RegisterFile(p, "missing.flc", id, blocks));
    EXPECT_EQ(PendingText(p), "File not found");
    EXPECT_EQ(p.state.store.FileCount, 3);
    // The failed open has also given up the handle that stood on file 2, so the state must name no
    // file at all.
    EXPECT_EQ(p.state.store.OpenFileId, 0);
    EXPECT_EQ(p.state.store.OpenFileHandle, 0);
    EXPECT_EQ(p.machine.files.openFileCount(), 0);

    uint16_t found = 0;
    ASSERT_TRUE(FindFileByName(p, "A.flc", found));
    EXPECT_EQ(found, 1);  // the first of the two
    // The failed registration left its record behind, so its name is found as id 3, in any letter
    // case.
    ASSERT_TRUE(FindFileByName(p, "MISSING.FLC", found));
    EXPECT_EQ(found, 3);
    // Clearing first lets the last check show that a failed lookup by name sets no text of its
    // own.
    ClearError(p);
    EXPECT_FALSE(FindFileByName(p, "b.flc", found));
    EXPECT_EQ(PendingText(p), "");
  });
}

// A script's routine can overwrite the registry's links in machine memory:
// a link that names no record inside memory is never followed.
TEST_F(FileRegistryTest, BrokenLinksEndTheWalkInsteadOfBeingFollowed) {
  dir.write("a.flc", Pattern(100, 1));
  // Offset comes first, then segment: the linear addresses are 0x100001, 0x10001 and 0x10FFEA. The
  // second lies low in memory, so an upper limit alone would not turn it down.
  const machine::FarPtr broken[] = {{0x0011, 0xFFFF}, {0x0001, 0x1000}, {0xFFFA, 0xFFFF}};
  for (machine::FarPtr link : broken) {
    SCOPED_TRACE(link.linear());
    runPlayer([&](Player& p) {
      uint16_t id = 0, blocks = 0, found = 0;
      ASSERT_TRUE(RegisterFile(p, "a.flc", id, blocks));
      StoreState& s = p.state.store;
      machine::FarPtr tail = s.RegistryTail;
      s.RegistryTail = link;
      EXPECT_FALSE(RegisterFile(p, "a.flc", id, blocks));
      EXPECT_EQ(PendingText(p), "Memory destroyed");
      // Unlike a missing file, a broken tail stops the registration before it is counted, as there
      // is no place to link a new record.
      EXPECT_EQ(s.FileCount, 1);

      // With the tail mended, just the head is broken, which is where the lookups by name and by
      // id start.
      s.RegistryTail = tail;
      s.RegistryHead = link;
      ClearError(p);
      EXPECT_FALSE(FindFileByName(p, "a.flc", found));
      EXPECT_FALSE(OpenFileById(p, 1));
      EXPECT_EQ(PendingText(p), "File not found");
    });
  }
}

TEST_F(FileRegistryTest, TheBlockCountMustFitSixteenBits) {
  // 65,535 blocks of 16,384 bytes are 1,073,725,440 bytes; one byte more needs block 65,536, which
  // the count cannot hold. A part block counts as a whole one, so 16,385 bytes give 2.
  struct Case {
    uint64_t size;
    bool fits;
    uint16_t blocks;
  } cases[] = {{1'073'725'440, true, 65'535}, {1'073'725'441, false, 0}, {16'385, true, 2},
               // Past what DOS's 32-bit positions reach: never taken modulo 4 GB.
               {4ull << 30, false, 0}, {(4ull << 30) + 4'096, false, 0}};
  runPlayer([&](Player& p) {
    for (const auto& c : cases) {
      dir.writeSparse("big.flc", c.size);
      ClearError(p);
      // The id is left unset on purpose of the later comparison: RegisterFile has to fill it in
      // even when it reports failure.
      uint16_t id, blocks = 0;
      EXPECT_EQ(RegisterFile(p, "big.flc", id, blocks), c.fits) << c.size;
      EXPECT_EQ(blocks, c.blocks) << c.size;
      EXPECT_EQ(PendingText(p), c.fits ? "" : "File too big") << c.size;
      EXPECT_EQ(p.state.store.OpenFileId, id);  // the file stays open either way
    }
  });
}

TEST_F(FileRegistryTest, AReadCutShortByABreakEndsTheProgramAsABreak) {
  dir.write("a.flc", Pattern(100, 1));
  bool after = false;
  machine::ProcessEnd end = runPlayer([&](Player& p) {
    uint16_t id, blocks, count;
    ASSERT_TRUE(RegisterFile(p, "a.flc", id, blocks));
    machine::FarPtr area = Area(p);
    // What the host's read gives when a signal's break interrupts it.
    host.fs.readError = EINTR;
    // Set after the registration and the allocation, so that the read is the first call that can
    // meet the break.
    host.breakNow = machine::BreakKind::Interrupt;
    ReadFileBlock(p, id, 0, area, count);
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(end.breakKind, machine::BreakKind::Interrupt);
  EXPECT_EQ(host.err, "");  // ended before anything was printed
}

TEST_F(FileRegistryTest, BlocksOfAFileReadUpToItsEnd) {
  auto content = Pattern(20'000, 4);
  dir.write("a.flc", content);
  // 20,000 bytes are one full block and 3,616 bytes. Blocks past the end are no error: they
  // succeed with a count of 0.
  struct Case {
    uint16_t k;
    uint16_t count;
  } cases[] = {{0, 16'384}, {1, 3'616}, {2, 0}, {65'535, 0}};
  runPlayer([&](Player& p) {
    uint16_t id, blocks;
    ASSERT_TRUE(RegisterFile(p, "a.flc", id, blocks));
    machine::FarPtr area = Area(p);
    for (const auto& c : cases) {
      // Starts at 1 so that a 0 must have been written by the call.
      uint16_t count = 1;
      ASSERT_TRUE(ReadFileBlock(p, id, c.k, area, count)) << c.k;
      EXPECT_EQ(count, c.count) << c.k;
      auto got = Bytes(p, area, count);
      // The start is held to 20,000, since block 65,535 would put the iterator far past the end of
      // the content; the empty range then compares equal.
      EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin() + std::min<size_t>(c.k * 16'384u, 20'000)));
    }
  });
}

TEST_F(FileRegistryTest, AlternatingReadsReopenTheFileByName) {
  dir.write("one.flc", Pattern(100, 1));
  dir.write("two.flc", Pattern(100, 2));
  runPlayer([&](Player& p) {
    uint16_t one, two, blocks, count;
    ASSERT_TRUE(RegisterFile(p, "one.flc", one, blocks));
    ASSERT_TRUE(RegisterFile(p, "two.flc", two, blocks));
    machine::FarPtr area = Area(p);
    ASSERT_TRUE(ReadFileBlock(p, one, 0, area, count));
    EXPECT_EQ(p.state.store.OpenFileId, one);
    ASSERT_TRUE(ReadFileBlock(p, two, 0, area, count));
    EXPECT_EQ(p.state.store.OpenFileId, two);
    EXPECT_EQ(p.machine.files.openFileCount(), 1);  // one handle for all of them

    // A new file under the first name: only a reopening by name sees it.
    dir.write("one.new", Pattern(50, 9));
    // The rename puts a different file under the name, whereas writing in place would also show
    // through a handle opened earlier. The 50 bytes tell it from the old 100.
    std::filesystem::rename(dir.file("one.new"), dir.file("one.flc"));
    ASSERT_TRUE(ReadFileBlock(p, one, 0, area, count));
    EXPECT_EQ(count, 50);
    EXPECT_EQ(p.machine.memory.read8(area.linear()), Pattern(50, 9)[0]);

    std::filesystem::remove(dir.file("two.flc"));
    // The handle stands on the first file here, so this read must open the second by name and
    // finds it gone.
    EXPECT_FALSE(ReadFileBlock(p, two, 0, area, count));
    EXPECT_EQ(PendingText(p), "File not found");
    EXPECT_EQ(p.state.store.OpenFileId, 0);
    EXPECT_EQ(p.machine.files.openFileCount(), 0);
    EXPECT_FALSE(ReadFileBlock(p, 7, 0, area, count));  // never registered
    EXPECT_EQ(PendingText(p), "File not found");
    // A failed reopening does no lasting harm: the next read starts from no open file and opens
    // its own.
    ASSERT_TRUE(ReadFileBlock(p, one, 0, area, count));
  });
}

}  // namespace
