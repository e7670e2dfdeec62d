/*
 * Drives the block store through a running player and checks where a block's bytes lie: in
 * conventional memory, in a page of expanded memory, in the swap file, or only in the file they
 * were mapped from. MapFile and NewBlock take descriptors from one table, and fetching or making a
 * block can push the least recently used one out. The eviction tests therefore limit the room,
 * then make or fetch blocks in a fixed order, since that order decides which block moves. They
 * compare both the bookkeeping in the player's state and the bytes, because either can be wrong
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/store/BlockStore.h"
#include "play/store/Descriptors.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using store_test::Pattern;

namespace {

// 2,048 blocks of 16,384 bytes, one for each descriptor in the table, so a file one byte longer
// needs a 2,049th and cannot be mapped.
constexpr uint32_t MB32 = 32u * 1024 * 1024;

// Both lists are walked through the same `older` link, so a descriptor can stand in only one of
// them at a time: a block is resident or in expanded memory, not both.
class BlockStoreTest : public store_test::StoreTest {
 protected:
  // The resident blocks from the most to the least recently used, as descriptor indexes.
  static std::vector<uint16_t> ListOrder(Player& p, uint16_t head) {
    std::vector<uint16_t> order;
    // The size test stops the walk if the links ever form a ring. The result is then
    // DESCRIPTOR_COUNT + 1 entries long, more than a sound list can have, so the comparison fails
    // instead of the test hanging.
    for (uint16_t i = head; i != NONE && order.size() <= DESCRIPTOR_COUNT; i = Descriptor(p, i).older)
      order.push_back(i);
    return order;
  }
  static std::vector<uint16_t> Resident(Player& p) { return ListOrder(p, p.state.store.ResidentHead); }
  static std::vector<uint16_t> Expanded(Player& p) { return ListOrder(p, p.state.store.ExpandedHead); }
  // Handles are the table index plus a base; taking the base off lets a test compare a handle with
  // the entries of the two lists.
  static uint16_t IndexOf(uint16_t handle) { return uint16_t(handle - HANDLE_BASE); }
};

TEST_F(BlockStoreTest, FilesMapToBlocksWithTheLastOneShort) {
  // A size one past a whole block needs another block for the single byte: 16,385 = 16,384 + 1.
  // Likewise 40,000 = 2 * 16,384 + 7,232, which gives three blocks with 7,232 bytes in the last.
  struct Case {
    uint32_t size;
    uint16_t blocks;
    uint16_t lastDataSize;
  } cases[] = {{16'384, 1, 16'384}, {16'385, 2, 1}, {40'000, 3, 7'232}};
  runPlayer([&](Player& p) {
    for (const auto& c : cases) {
      // The low byte of the size is the seed, so the three rounds use seeds 0, 1 and 64 for the
      // same file name.
      auto content = Pattern(c.size, uint8_t(c.size));
      dir.write("a.flc", content);
      uint16_t mapped, count;
      ASSERT_TRUE(MapFile(p, "A.FLC", mapped, count)) << c.size;
      EXPECT_EQ(count, c.blocks);
      machine::FarPtr bytes;
      uint16_t dataSize;
      ASSERT_TRUE(GetBlock(p, mapped, uint16_t(c.blocks - 1), bytes, dataSize));
      EXPECT_EQ(bytes.off, 0);
      EXPECT_EQ(dataSize, c.lastDataSize) << c.size;
      auto last = Bytes(p, bytes, dataSize);
      EXPECT_TRUE(std::equal(last.begin(), last.end(), content.end() - dataSize));
      // Block numbers start at 0, so the count itself is the first number past the end. The store
      // must refuse it rather than go on to some other descriptor.
      EXPECT_FALSE(GetBlock(p, mapped, c.blocks, bytes, dataSize));
      EXPECT_EQ(PendingText(p), "Block read past EOF");
      // Hands the descriptors and the buffer back before the next round rewrites the file and maps
      // it again.
      ReleaseAllBlocks(p);
    }
  });
}

// The state lies in machine memory, where a script's routine can write over it.
TEST_F(BlockStoreTest, TheTableStaysWhereTheStorePutItWhateverTheStateSays) {
  auto content = Pattern(2 * 16'384, 3);
  dir.write("a.flc", content);
  for (uint16_t segment : {uint16_t(0xFFFF), uint16_t(0xFF00), uint16_t(0)}) {
    runPlayer([&](Player& p) {
      uint16_t mapped, count;
      ASSERT_TRUE(MapFile(p, "A.FLC", mapped, count));
      machine::FarPtr bytes;
      uint16_t size;
      ASSERT_TRUE(GetBlock(p, mapped, 0, bytes, size));
      // Block 0 was fetched while the field was still right; block 1 is fetched only after it was
      // overwritten. The lookup, the file read and the release below must therefore all find the
      // table without trusting this field.
      p.state.store.DescriptorTableSegment = segment;  // a table there would pass the end of memory
      ASSERT_TRUE(GetBlock(p, mapped, 1, bytes, size)) << segment << ": " << PendingText(p);
      auto second = Bytes(p, bytes, size);
      EXPECT_TRUE(std::equal(second.begin(), second.end(), content.begin() + 16'384));
      ReleaseAllBlocks(p);
      EXPECT_EQ(p.state.store.FreeCount, DESCRIPTOR_COUNT);
    });
  }
}

// Each of the three failures has its own text, and the free count must be whole after each one.
// Descriptors lost here would shrink the store for the rest of the run.
TEST_F(BlockStoreTest, FailedMappingTakesNoDescriptor) {
  dir.write("empty.flc", {});
  // One byte more than the whole table can describe: 2,049 blocks for 2,048 descriptors.
  dir.writeSparse("huge.flc", MB32 + 1);
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"missing.flc", "File not found"}, {"empty.flc", "Cannot map empty file"}, {"huge.flc", "Virtual memory full"}};
  runPlayer([&](Player& p) {
    for (const auto& c : cases) {
      uint16_t mapped = 0, count = 0;
      EXPECT_FALSE(MapFile(p, c.name, mapped, count));
      EXPECT_EQ(PendingText(p), c.text) << c.name;
      EXPECT_EQ(p.state.store.FreeCount, DESCRIPTOR_COUNT) << c.name;
    }
  });
}

// With the whole table mapped, each descriptor is in use, so a refusal can only come from the
// range check on the handle. The values sit on both sides of each limit: 87FFh is the 2,048th
// handle and 8800h the first one beyond.
TEST_F(BlockStoreTest, HandlesFrom8000hTo87FFhPassTheCheck) {
  dir.writeSparse("full.flc", MB32);  // exactly every descriptor
  struct Case {
    uint16_t handle;
    bool passes;
  } cases[] = {{0x7FFF, false}, {0x8000, true}, {0x87FF, true}, {0x8800, false}, {0x0000, false}, {0xFFFF, false}};
  runPlayer([&](Player& p) {
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "full.flc", mapped, count));
    EXPECT_EQ(count, DESCRIPTOR_COUNT);
    EXPECT_EQ(p.state.store.FreeCount, 0);
    for (const auto& c : cases) {
      machine::FarPtr bytes;
      // Set to 0 in each round, so the check below also shows that a refused handle yields no
      // size.
      uint16_t dataSize = 0;
      EXPECT_EQ(GetBlockByHandle(p, c.handle, bytes, dataSize), c.passes) << std::hex << c.handle;
      EXPECT_EQ(dataSize, c.passes ? 16'384 : 0);
      // A block of a mapped file is never freed one by one.
      EXPECT_FALSE(FreeBlock(p, c.handle));
      // The text tells the two refusals apart: a handle in range that names a file's block, and a
      // handle that names no descriptor at all.
      EXPECT_EQ(PendingText(p), c.passes ? "Cannot free block" : "Bad block handle");
    }
  });
}

TEST_F(BlockStoreTest, NoFreeDescriptorMeansVirtualMemoryFull) {
  dir.writeSparse("full.flc", MB32);
  dir.write("one.flc", Pattern(100, 1));
  runPlayer([&](Player& p) {
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "full.flc", mapped, count));
    EXPECT_FALSE(MapFile(p, "one.flc", mapped, count));
    EXPECT_EQ(PendingText(p), "Virtual memory full");

    // Measured before the call, because NewBlock's failure must leave conventional memory as it
    // was, not only the descriptor table.
    uint16_t freeBefore = p.machine.dosMemory.largestFree();
    // Starts at a value other than 0, so the check for 0 proves that the failing call cleared it.
    uint16_t handle = 1;
    machine::FarPtr bytes;
    EXPECT_FALSE(NewBlock(p, handle, bytes));
    EXPECT_EQ(PendingText(p), "Virtual memory full");
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(p.machine.dosMemory.largestFree(), freeBefore);  // its area went back
  });
}

// Six blocks through room for three: the last three stay, most recent first.
struct Eviction : BlockStoreTest {
  static constexpr uint16_t BLOCKS = 6;
  std::vector<uint8_t> content = Pattern(BLOCKS * 16'384, 7);
  uint16_t mapped = 0;

  // Fetches 0 to 5 in order. Blocks 0, 1 and 2 fill the room, then 3 pushes out 0, 4 pushes out 1
  // and 5 pushes out 2. The contents are compared right after each fetch, while the block is still
  // resident.
  void mapAndFetchAll(Player& p) {
    dir.write("six.flc", content);
    uint16_t count;
    ASSERT_TRUE(MapFile(p, "six.flc", mapped, count));
    LeaveRoomForBlocks(p, 3);
    for (uint16_t n = 0; n < BLOCKS; ++n) {
      machine::FarPtr bytes;
      uint16_t dataSize;
      ASSERT_TRUE(GetBlock(p, mapped, n, bytes, dataSize)) << n << PendingText(p);
      auto got = Bytes(p, bytes);
      ASSERT_TRUE(std::equal(got.begin(), got.end(), content.begin() + n * 16'384)) << n;
    }
    // Mapping into a fresh table takes consecutive descriptors, so block n is at first + n. That
    // does not hold once descriptors have been freed out of order.
    uint16_t first = IndexOf(mapped);
    EXPECT_EQ(Resident(p), (std::vector<uint16_t>{uint16_t(first + 5), uint16_t(first + 4), uint16_t(first + 3)}));
    // The file changes behind the store's back: a block read from the file shows it.
    content[0] ^= 0xFF;
    dir.write("six.flc", content);
  }
  // The returned byte tells where the block came from. The new content[0] means it was read from
  // the file again; the same value with its bits flipped means a copy saved at eviction. Fetching
  // also makes block 0 the most recently used, which evicts block 3.
  uint8_t firstByteOfBlock0(Player& p) {
    machine::FarPtr bytes;
    uint16_t dataSize;
    EXPECT_TRUE(GetBlock(p, mapped, 0, bytes, dataSize));
    EXPECT_EQ(Resident(p).front(), IndexOf(mapped));
    return p.machine.memory.read8(bytes.linear());
  }
};

TEST_F(Eviction, WithoutExpandedMemoryAnEvictedBlockIsReadAgainFromItsFile) {
  config.emsKb = 0;
  runPlayer([&](Player& p) {
    mapAndFetchAll(p);
    EXPECT_TRUE(Expanded(p).empty());
    // Page numbers start at 1, so 0 means the block has no page. It was simply dropped, as its
    // file can supply it again.
    EXPECT_EQ(Descriptor(p, IndexOf(mapped)).ems_page, 0);
    EXPECT_EQ(firstByteOfBlock0(p), content[0]);
  });
}

TEST_F(Eviction, WithExpandedMemoryAnEvictedBlockComesBackWithoutTheFile) {
  runPlayer([&](Player& p) {
    mapAndFetchAll(p);
    uint16_t first = IndexOf(mapped);
    // Blocks left conventional memory in the order 0, 1, 2, so the newest arrival, 2, heads the
    // list. Block 0 went first and got page 1.
    EXPECT_EQ(Expanded(p), (std::vector<uint16_t>{uint16_t(first + 2), uint16_t(first + 1), first}));
    EXPECT_EQ(Descriptor(p, first).ems_page, 1);
    EXPECT_EQ(firstByteOfBlock0(p), uint8_t(content[0] ^ 0xFF));  // the copy from before the change
    EXPECT_EQ(Descriptor(p, first).ems_page, 0);
    EXPECT_EQ(Expanded(p).size(), 3u);  // block 0 left, block 3 went in
  });
}

// Three things show that nothing was loaded: the address is the same, the largest free area has
// not shrunk, and only the order changed, from 1, 0 to 0, 1.
TEST_F(BlockStoreTest, FetchingAResidentBlockOnlyMovesItToTheHead) {
  dir.write("two.flc", Pattern(2 * 16'384, 3));
  runPlayer([&](Player& p) {
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "two.flc", mapped, count));
    machine::FarPtr first, second, again;
    uint16_t size;
    ASSERT_TRUE(GetBlock(p, mapped, 0, first, size));
    ASSERT_TRUE(GetBlock(p, mapped, 1, second, size));
    uint16_t largest = p.machine.dosMemory.largestFree();
    ASSERT_TRUE(GetBlock(p, mapped, 0, again, size));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Resident(p), (std::vector<uint16_t>{IndexOf(mapped), uint16_t(IndexOf(mapped) + 1)}));
    EXPECT_EQ(p.machine.dosMemory.largestFree(), largest);
  });
}

TEST_F(BlockStoreTest, BlocksOfAMappingNeedNotHaveConsecutiveDescriptors) {
  auto content = Pattern(3 * 16'384, 5);
  dir.write("three.flc", content);
  runPlayer([&](Player& p) {
    uint16_t anon[3];
    machine::FarPtr bytes;
    // Takes descriptors 0, 1 and 2. Freeing the middle one puts it at the head of the free list,
    // ahead of 3 and 4.
    for (uint16_t& h : anon) ASSERT_TRUE(NewBlock(p, h, bytes));
    ASSERT_TRUE(FreeBlock(p, anon[1]));  // the mapping takes descriptors 1, 3 and 4
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "three.flc", mapped, count));
    EXPECT_EQ(mapped, anon[1]);
    // Adding n to the first handle would be wrong here: mapped + 1 is the handle of anon[2], while
    // the file's block 1 is at descriptor 3. The contents prove that the store follows the
    // mapping's own chain.
    for (uint16_t n = 0; n < 3; ++n) {
      uint16_t size;
      ASSERT_TRUE(GetBlock(p, mapped, n, bytes, size)) << n;
      auto got = Bytes(p, bytes);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin() + n * 16'384)) << n;
    }
    uint16_t size;
    EXPECT_FALSE(GetBlock(p, mapped, 3, bytes, size));
    EXPECT_EQ(PendingText(p), "Block read past EOF");
  });
}

// Room for two blocks and one page of expanded memory, so anonymous blocks
// go on to the swap file.
struct AnonymousBlocks : BlockStoreTest {
  AnonymousBlocks() { config.emsKb = 16; }
  // Makes a block and fills it at once through the address NewBlock gave. The bytes have to be
  // written before another block is made or fetched, since that can evict this one and give its
  // buffer away.
  uint16_t make(Player& p, uint8_t seed) {
    uint16_t handle = 0;
    machine::FarPtr bytes;
    EXPECT_TRUE(NewBlock(p, handle, bytes)) << PendingText(p);
    auto pattern = Pattern(16'384, seed);
    std::copy(pattern.begin(), pattern.end(), Bytes(p, bytes).begin());
    seeds.push_back({handle, seed});
    return handle;
  }
  // Takes a handle that make returned and looks up its seed. The check is itself a fetch: it moves
  // the block to the head of the resident list and may evict another, so checks on positions
  // belong before it.
  void expectContent(Player& p, uint16_t handle) {
    machine::FarPtr bytes;
    uint16_t size;
    ASSERT_TRUE(GetBlockByHandle(p, handle, bytes, size)) << PendingText(p);
    EXPECT_EQ(size, 16'384);
    uint8_t seed = std::find_if(seeds.begin(), seeds.end(), [&](auto& s) { return s.first == handle; })->second;
    auto expected = Pattern(16'384, seed);
    auto got = Bytes(p, bytes);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << std::hex << handle;
  }
  // Looks at the descriptor without fetching, so a check made this way does not disturb the order
  // of the lists.
  static const BlockDescriptor& Of(Player& p, uint16_t handle) { return Descriptor(p, IndexOf(handle)); }
  // Handle and seed of the blocks made so far. The search stops at the first match, so a handle
  // that is freed and handed out again would still be compared with its old seed.
  std::vector<std::pair<uint16_t, uint8_t>> seeds;
};

TEST_F(AnonymousBlocks, TheOldestInExpandedMemoryIsDisplacedToTheSwapFile) {
  runPlayer([&](Player& p) {
    LeaveRoomForBlocks(p, 2);
    uint16_t a = make(p, 1), b = make(p, 2);
    uint16_t c = make(p, 3);  // a goes to expanded memory
    EXPECT_EQ(Of(p, a).ems_page, 1);
    uint16_t d = make(p, 4);  // b takes a's page by exchange; a goes to the swap file
    EXPECT_EQ(Of(p, b).ems_page, 1);
    EXPECT_EQ(Of(p, a).ems_page, 0);
    // Slots are numbered from 1, and 0 means none. A displaced block has a slot but neither a page
    // nor a buffer.
    EXPECT_EQ(Of(p, a).swap_slot, 1);
    EXPECT_EQ(Of(p, a).buffer.seg, 0);
    EXPECT_EQ(Resident(p), (std::vector<uint16_t>{IndexOf(d), IndexOf(c)}));
    EXPECT_EQ(Expanded(p), std::vector<uint16_t>{IndexOf(b)});

    // The slot of a block coming back is released only after the eviction that makes room for it.
    // That is why b gets slot 2, although slot 1 is free again a moment later.
    expectContent(p, a);  // c displaces b, which goes to slot 2; a leaves slot 1
    EXPECT_EQ(Of(p, a).swap_slot, 0);
    EXPECT_EQ(Of(p, b).swap_slot, 2);
    EXPECT_EQ(Of(p, c).ems_page, 1);

    make(p, 5);  // d displaces c, which reuses slot 1: the file does not grow
    EXPECT_EQ(Of(p, c).swap_slot, 1);
    EXPECT_EQ(Of(p, d).ems_page, 1);
    std::string swapName = p.state.store.SwapName;
    // Four blocks went out of conventional memory to make this state, yet two slots of 16,384
    // bytes are enough because slot 1 was used twice.
    EXPECT_EQ(dir.read(swapName).size(), 2u * 16'384);
    // Five blocks with room for two in memory and one in expanded memory: at least two are in the
    // swap file at any time, so this pass keeps moving blocks through all three places.
    for (auto [handle, seed] : std::vector(seeds)) expectContent(p, handle);
  });
}

TEST_F(AnonymousBlocks, AFailedExchangeLeavesBothBlocksWhereTheyWere) {
  runPlayer([&](Player& p) {
    LeaveRoomForBlocks(p, 2);
    uint16_t a = make(p, 1), b = make(p, 2), c = make(p, 3);
    p.machine.ems.injectFault(machine::Ems::EXCHANGE_REGION, 0x80);
    uint16_t handle = 1;
    machine::FarPtr bytes;
    // The new block needs b's buffer, and b can only leave by changing places with a in the single
    // page. With that exchange refused, both lists must read as before, and SwapHandle is still 0.
    EXPECT_FALSE(NewBlock(p, handle, bytes));
    EXPECT_EQ(PendingText(p), "Error in EMS");
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(Resident(p), (std::vector<uint16_t>{IndexOf(c), IndexOf(b)}));
    EXPECT_EQ(Expanded(p), std::vector<uint16_t>{IndexOf(a)});
    EXPECT_EQ(p.state.store.SwapHandle, 0);
    p.machine.ems.clearFaults();
    for (uint16_t h : {a, b, c}) expectContent(p, h);
  });
}

TEST_F(AnonymousBlocks, AFullDiskDuringASwapOutReachesTheCallerAsDiskFull) {
  dir.write("one.flc", Pattern(16'384, 9));
  runPlayer([&](Player& p) {
    LeaveRoomForBlocks(p, 2);
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "one.flc", mapped, count));
    uint16_t a = make(p, 1), b = make(p, 2);
    make(p, 3);  // a goes to expanded memory; the next eviction needs the swap file
    // Less than the 16,384 bytes of one slot, so the write of the displaced block a cannot
    // complete.
    host.fs.diskRoom = 100;
    machine::FarPtr bytes;
    uint16_t size;
    EXPECT_FALSE(GetBlock(p, mapped, 0, bytes, size));
    EXPECT_EQ(PendingText(p), "Disk full");  // for whoever gives up to print
    EXPECT_EQ(host.err, "");
    // The slot meant for a is given back, or a later swap-out would find it taken by nothing.
    EXPECT_EQ(p.state.store.SwapSlotMap[0], 0);
    host.fs.diskRoom.reset();
    // The failure comes in the middle of b's move into a's page. Both blocks must still be
    // readable, as neither has a file to be read from again.
    for (uint16_t h : {a, b}) expectContent(p, h);
  });
}

TEST_F(AnonymousBlocks, ReleaseAllBlocksEmptiesTheStoreAndKillsOldHandles) {
  dir.write("three.flc", Pattern(3 * 16'384, 9));
  runPlayer([&](Player& p) {
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "three.flc", mapped, count));
    LeaveRoomForBlocks(p, 2);
    // Taken after the room was limited and before a block has a buffer, so it is the figure to
    // return to after the release.
    uint16_t room = p.machine.dosMemory.largestFree();
    machine::FarPtr bytes;
    uint16_t size;
    ASSERT_TRUE(GetBlock(p, mapped, 0, bytes, size));
    uint16_t a = make(p, 1);
    make(p, 2);  // block 0 to expanded memory
    make(p, 3);  // a takes block 0's page, and block 0 is dropped
    make(p, 4);  // the next one takes a's page, and a goes to the swap file
    // Makes sure the setup reached all three places; otherwise the checks on the swap map would
    // pass without testing anything.
    ASSERT_NE(Of(p, a).swap_slot, 0);
    uint16_t emsHandle = p.state.store.EmsHandle, swapHandle = p.state.store.SwapHandle;

    ReleaseAllBlocks(p);
    const StoreState& s = p.state.store;
    EXPECT_EQ(s.FreeCount, DESCRIPTOR_COUNT);
    EXPECT_EQ(s.ResidentHead, NONE);
    EXPECT_EQ(s.ResidentTail, NONE);
    EXPECT_EQ(s.ExpandedHead, NONE);
    EXPECT_EQ(s.ExpandedTail, NONE);
    EXPECT_TRUE(std::all_of(std::begin(s.EmsPageMap), std::end(s.EmsPageMap), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(s.SwapSlotMap), std::end(s.SwapSlotMap), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(s.EmsHandle, emsHandle);  // kept, with its pages, for later
    EXPECT_EQ(s.SwapHandle, swapHandle);
    EXPECT_EQ(s.FileCount, 1);
    EXPECT_EQ(p.machine.dosMemory.largestFree(), room);  // every buffer went back

    // The refusals differ: block 0 of the dead mapping is reported as a bad handle, while block 1
    // counts as past its end.
    EXPECT_FALSE(GetBlock(p, mapped, 0, bytes, size));
    EXPECT_EQ(PendingText(p), "Bad block handle");
    EXPECT_FALSE(GetBlock(p, mapped, 1, bytes, size));
    EXPECT_EQ(PendingText(p), "Block read past EOF");
    EXPECT_FALSE(GetBlockByHandle(p, a, bytes, size));
    EXPECT_EQ(PendingText(p), "Bad block handle");
  });
}

TEST_F(BlockStoreTest, ReleaseAllBlocksFreesBuffersAnywhereInTheTable) {
  dir.writeSparse("full.flc", MB32);  // every descriptor, in table order
  runPlayer([&](Player& p) {
    // The first and last descriptors, a pair on either side of 32, and one well inside. Since the
    // file fills the table in order, block n is descriptor n. That must hold again after each
    // release, or the check on the buffer below would look at the wrong entry.
    for (uint16_t block : {0, 31, 32, 700, 2047}) {
      uint16_t mapped, count;
      ASSERT_TRUE(MapFile(p, "full.flc", mapped, count));
      uint16_t room = p.machine.dosMemory.largestFree();
      machine::FarPtr bytes;
      uint16_t size;
      ASSERT_TRUE(GetBlock(p, mapped, block, bytes, size)) << block;
      ASSERT_NE(Descriptor(p, block).buffer.seg, 0) << block;
      ReleaseAllBlocks(p);
      EXPECT_EQ(p.machine.dosMemory.largestFree(), room) << block;
      EXPECT_EQ(p.state.store.FreeCount, DESCRIPTOR_COUNT);
      EXPECT_EQ(p.state.store.ResidentHead, NONE);
    }
  });
}

TEST_F(BlockStoreTest, ReleaseAllBlocksFreesBuffersPastFreshStretchesOfTheTable) {
  // A mapped file's first block resident, and buffers that a routine wrote
  // into descriptors far on, with fresh descriptors all around them.
  dir.write("a.flc", Pattern(2 * 16'384, 5));
  // The two-block file takes descriptors 0 and 1, so the listed indexes are all free ones. The
  // empty list is the plain case with nothing planted.
  for (std::vector<uint16_t> far : {std::vector<uint16_t>{}, {40}, {64, 700}, {2047}, {33, 1000, 2047}}) {
    runPlayer([&](Player& p) {
      uint16_t mapped, count;
      ASSERT_TRUE(MapFile(p, "A.FLC", mapped, count));
      uint16_t room = p.machine.dosMemory.largestFree();
      machine::FarPtr bytes;
      uint16_t size;
      ASSERT_TRUE(GetBlock(p, mapped, 0, bytes, size));
      for (uint16_t index : far) {
        MemBlock block;
        ASSERT_TRUE(MemAlloc(p, 16, block));
        // The descriptor is on no list and still counts as free, so only looking at the entry
        // itself can reveal this buffer.
        Descriptor(p, index).buffer = block.at;
      }
      ReleaseAllBlocks(p);
      EXPECT_EQ(p.machine.dosMemory.largestFree(), room) << far.size();
      EXPECT_EQ(p.state.store.FreeCount, DESCRIPTOR_COUNT);
    });
  }
}

TEST_F(AnonymousBlocks, FreeBlockGivesUpTheBlockWhereverItIsAndOnlyOnce) {
  runPlayer([&](Player& p) {
    LeaveRoomForBlocks(p, 2);
    // The third block sends the first to the only page. The fourth sends the second there and the
    // first on to the swap file, while the third stays resident.
    uint16_t swapped = make(p, 1), inEms = make(p, 2), resident = make(p, 3);
    make(p, 4);
    ASSERT_NE(Of(p, swapped).swap_slot, 0);
    ASSERT_NE(Of(p, inEms).ems_page, 0);
    uint16_t freeBefore = p.state.store.FreeCount;
    for (uint16_t h : {swapped, inEms, resident}) {
      EXPECT_TRUE(FreeBlock(p, h)) << PendingText(p);
      // The descriptor is free but its handle is still in range, so the second try gets the same
      // text as a file's block, not the one for a bad handle.
      EXPECT_FALSE(FreeBlock(p, h));
      EXPECT_EQ(PendingText(p), "Cannot free block");
    }
    EXPECT_EQ(p.state.store.FreeCount, freeBefore + 3);
    EXPECT_EQ(p.state.store.FreeHead, IndexOf(resident));  // freed last, handed out first
    EXPECT_EQ(p.state.store.EmsPageMap[0], 0);
    EXPECT_EQ(p.state.store.SwapSlotMap[0], 0);
    EXPECT_EQ(Expanded(p), std::vector<uint16_t>{});
    EXPECT_EQ(Resident(p).size(), 1u);
  });
}

}  // namespace
