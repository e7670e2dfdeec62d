/*
 * Checks the DOS memory allocator on a small arena, counting in 16-byte paragraphs. Each block
 * follows a one-paragraph header, and allocate, free and resize all work on that chain of headers,
 * which lies in the emulated memory itself.
 */
#include "machine/DosMemory.h"

#include <gtest/gtest.h>

using namespace machine;

namespace {

struct Arena : ::testing::Test {
  Memory memory;
  DosMemory dos{memory, 0x1000, 0x2000};  // 4095 paragraphs free
};

// The header at 0x1000 puts the first block at 0x1001. Its 0x100 paragraphs end at 0x1101, where
// the next header puts the second block at 0x1102. The free block's header is then at 0x1202,
// leaving 0xDFD paragraphs.
TEST_F(Arena, AllocatesFirstFitAndReportsLargestOnRefusal) {
  auto a = dos.allocate(0x100, 1);
  ASSERT_EQ(a.error, 0);
  EXPECT_EQ(a.segment, 0x1001);
  auto b = dos.allocate(0x100, 1);
  EXPECT_EQ(b.segment, 0x1102);
  auto huge = dos.allocate(0x2000, 1);
  EXPECT_EQ(huge.error, DOS_NO_MEMORY);
  EXPECT_EQ(huge.largest, 0x2000 - 0x1202 - 1);
  EXPECT_EQ(dos.free(a.segment), 0);
  auto c = dos.allocate(0x80, 1);  // reuses the freed hole
  EXPECT_EQ(c.segment, 0x1001);
}

TEST_F(Arena, FreeAndResizeRejectWhatIsNotABlock) {
  auto a = dos.allocate(0x10, 1);
  EXPECT_EQ(dos.free(uint16_t(a.segment + 1)), DOS_INVALID_BLOCK);
  EXPECT_EQ(dos.resize(uint16_t(a.segment + 1), 4).error, DOS_INVALID_BLOCK);
  EXPECT_EQ(dos.free(0), DOS_INVALID_BLOCK);
}

TEST_F(Arena, ResizeGrowsIntoFreeSpaceAndRefusesWithTheMost) {
  auto a = dos.allocate(0x10, 1);
  auto b = dos.allocate(0x10, 1);
  ASSERT_EQ(dos.free(b.segment), 0);
  EXPECT_EQ(dos.resize(a.segment, 0x20).error, 0);
  auto big = dos.resize(a.segment, 0x3000);
  EXPECT_EQ(big.error, DOS_NO_MEMORY);
  EXPECT_EQ(big.largest, 0x2000 - 0x1000 - 1);
  // The refused block keeps its size: the space after it can still be had.
  auto c = dos.allocate(0x100, 1);
  // 0x20 paragraphs of the grown block plus one for the new header.
  EXPECT_EQ(c.segment, a.segment + 0x21);
  EXPECT_EQ(dos.resize(a.segment, 0x08).error, 0);
}

TEST_F(Arena, OverwrittenControlBlockIsReportedAsDestroyed) {
  auto a = dos.allocate(0x10, 1);
  memory.write8(linearOf(uint16_t(a.segment + 0x10), 0), 0x00);  // the next block's header
  EXPECT_EQ(dos.allocate(0x100, 1).error, DOS_MCB_DESTROYED);
}

}  // namespace
