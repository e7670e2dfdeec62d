/*
 * Pins the byte layout of the animation file's headers by serialising a struct, checking single
 * bytes and parsing the result back. The later tests cover the rules for reading those fields:
 * which part of a word counts, and what loads and stores do at the end of a short span.
 */
#include <gtest/gtest.h>

#include <vector>

#include "play/decode/AnimFormat.h"

using namespace play;

namespace {

TEST(AnimFormat, HeaderFieldsSitAtTheirOffsetsLittleEndian) {
  AnimHeader h;
  h.file_size = 0x12345678;
  h.type = TYPE_ANIMATION;
  h.frames = 0x0102;
  h.width = 640;
  h.height = 480;
  h.speed = 0x0304;
  h.frame1_offset = 128;
  auto bytes = serialiseAnimHeader(h);
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(bytes[3], 0x12);
  EXPECT_EQ(bytes[4], 'C');  // "CT" as bytes
  EXPECT_EQ(bytes[5], 'T');
  EXPECT_EQ(bytes[6], 0x02);
  EXPECT_EQ(bytes[8], 0x80);
  // 640 is 0x0280, so the low byte 0x80 comes first, at offset 8.
  EXPECT_EQ(bytes[9], 0x02);
  EXPECT_EQ(bytes[10], 0xE0);
  EXPECT_EQ(bytes[16], 0x04);
  EXPECT_EQ(bytes[80], 128);
  // These offsets lie in none of the fields set above and must be written as zero.
  for (size_t i : {12u, 13u, 14u, 15u, 18u, 79u, 84u, 127u}) EXPECT_EQ(bytes[i], 0) << i;

  AnimHeader back = parseAnimHeader(bytes);
  EXPECT_EQ(back.file_size, h.file_size);
  EXPECT_EQ(back.type, h.type);
  EXPECT_EQ(back.frames, h.frames);
  EXPECT_EQ(back.width, h.width);
  EXPECT_EQ(back.height, h.height);
  EXPECT_EQ(back.speed, h.speed);
  EXPECT_EQ(back.frame1_offset, h.frame1_offset);
}

TEST(AnimFormat, ScriptTypeIsTheBytesBT) {
  AnimHeader h;
  h.type = TYPE_SCRIPT;
  auto bytes = serialiseAnimHeader(h);
  EXPECT_EQ(bytes[4], 'B');
  EXPECT_EQ(bytes[5], 'T');
}

TEST(AnimFormat, OnlyTheLowWordOfTheFirstFrameOffsetCounts) {
  std::vector<uint8_t> bytes(ANIM_HEADER_SIZE, 0);
  storeLe32(bytes, 80, 0x00010080);
  // The low word of 0x00010080 is 0x0080, or 128; the high word is dropped.
  EXPECT_EQ(parseAnimHeader(bytes).firstFramePosition(), 128);
}

TEST(AnimFormat, FrameHeaderMagicDecidesWhetherChunksFollow) {
  FrameHeader h;
  h.frame_size = 16;
  h.magic = FRAME_MAGIC;
  h.chunk_count = 3;
  auto bytes = serialiseFrameHeader(h);
  EXPECT_EQ(bytes[4], 0xFA);
  EXPECT_EQ(bytes[5], 0xF1);
  FrameHeader back = parseFrameHeader(bytes);
  EXPECT_TRUE(back.hasChunks());
  EXPECT_EQ(back.chunk_count, 3);
  // One changed byte breaks the magic, and hasChunks turns false although chunk_count still holds
  // 3.
  bytes[4] = 0xFB;
  EXPECT_FALSE(parseFrameHeader(bytes).hasChunks());
}

// The top bit of the word marks a compressed chunk. With it set, 0xFF0F gives type 0x0F; without
// it, 0x0104 stays 0x0104 and is not cut to 4.
TEST(AnimFormat, ChunkTypeIsTheLowByteOnlyWhenCompressed) {
  struct Case {
    uint16_t word;
    bool compressed;
    uint16_t type;
  };
  const Case cases[] = {
      {0x800F, true, CHUNK_BYTE_RUN},
      {0xFF0F, true, CHUNK_BYTE_RUN},  // bits 8-14 are ignored
      {0x800B, true, 11},
      {0x0004, false, CHUNK_COLOUR},
      {0x0104, false, 0x0104},  // a plain chunk's type is the whole word
      {0x000F, false, CHUNK_BYTE_RUN},
  };
  for (const Case& c : cases) {
    ChunkHeader h;
    h.chunk_size = 99;
    h.chunk_type = c.word;
    ChunkHeader back = parseChunkHeader(serialiseChunkHeader(h));
    EXPECT_EQ(back.chunk_size, 99u);
    EXPECT_EQ(back.compressed(), c.compressed) << std::hex << c.word;
    EXPECT_EQ(back.type(), c.type) << std::hex << c.word;
  }
}

TEST(AnimFormat, ShortSpansReadZeroAndDropWritesPastTheirEnd) {
  const uint8_t two[] = {0x34, 0x12};
  EXPECT_EQ(loadLe16(two, 0), 0x1234);
  // Only 0x12 is left at offset 1; the missing high byte reads as zero.
  EXPECT_EQ(loadLe16(two, 1), 0x0012);
  EXPECT_EQ(loadLe32(two, 0), 0x1234u);
  FrameHeader h = parseFrameHeader(std::span<const uint8_t>(two, 2));
  // The magic sits at offset 4, past the two bytes given, so it reads as zero.
  EXPECT_EQ(h.magic, 0);
  uint8_t three[3] = {0, 0, 0xEE};
  // The span covers two of the three bytes, which makes the last one a guard: 0xDD and 0xCC are
  // stored, the other two bytes of the value are dropped and 0xEE stays.
  storeLe32(std::span<uint8_t>(three, 2), 0, 0xAABBCCDD);
  EXPECT_EQ(three[0], 0xDD);
  EXPECT_EQ(three[1], 0xCC);
  EXPECT_EQ(three[2], 0xEE);
}

}  // namespace
