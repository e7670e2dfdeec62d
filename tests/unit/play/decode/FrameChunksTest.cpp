/*
 * Builds small animation files in memory, plays their records and checks the palette, the pixels
 * and the reading position that result. AnimBuilder makes the bytes, mapFile gives them to the
 * player, startAnimation prepares playback and playRecord takes one record per call. Many files
 * put their data near offset 30,720, where the window of two 16,384-byte blocks has to slide on by
 * one block. During playback WindowBlock is the number of the upper block, so WindowPos +
 * (WindowBlock - 1) * BLOCK_SIZE is the file offset; LoadWindow is instead given the lower block's
 * number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "play/core/Errors.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/FrameChunks.h"
#include "play/decode/Window.h"
#include "play/store/BlockStore.h"
#include "play/store/Descriptors.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/AnimBuilder.h"
#include "tools/lib/ColourEncoder.h"
#include "tools/lib/LzssStream.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"

using namespace play;
using namespace decode_test;
using tools::AnimBuilder;
using tools::Body;

namespace {

AnimHeader headerOf(uint16_t width, uint16_t height, uint16_t frames = 1, uint32_t firstFrame = ANIM_HEADER_SIZE) {
  AnimHeader h;
  h.type = TYPE_ANIMATION;
  h.frames = frames;
  h.width = width;
  h.height = height;
  h.frame1_offset = firstFrame;
  return h;
}

// A colour body setting `count` entries from `first` to colours made from `seed`.
Body colours(uint8_t first, unsigned count, uint8_t seed) {
  std::vector<tools::Rgb> entries;
  // Red steps by 4 and wraps at 8 bits, green depends on the seed alone and blue falls from 255,
  // so neighbouring entries differ and a shifted palette shows.
  for (unsigned i = 0; i < count; ++i) entries.push_back({uint8_t(seed + 4 * i), uint8_t(seed * 3), uint8_t(255 - i)});
  return *tools::encodeColourPackets({{first, entries}});
}

// The DAC entry as a colour body made from `seed` sets it at normal brightness.
std::array<uint8_t, 3> shown(unsigned i, uint8_t seed) {
  // `i` counts within the body, not within the DAC. The inner casts wrap to 8 bits before the
  // shift to 6: seed 90 gives green 270, stored as 14 and shown as 3.
  return {uint8_t(uint8_t(seed + 4 * i) >> 2), uint8_t(uint8_t(seed * 3) >> 2), uint8_t((255 - i) >> 2)};
}

class FrameChunks : public DecodeFixture {
 protected:
  std::array<uint8_t, 3> dac(unsigned i) {
    auto d = machine.vga.palette();
    return {d[3 * i], d[3 * i + 1], d[3 * i + 2]};
  }
  // Plays every record of the file; the number of records read.
  int playAll() {
    // The call that finds no further record is not counted.
    int n = 0;
    while (playRecord()) ++n;
    return n;
  }
};

TEST_F(FrameChunks, UnknownCompressedTypeIsExpandedAndDroppedAndHighBitsOfTheTypeAreIgnored) {
  paintBackground();
  tools::Picture picture = tools::noisePicture(64, 48, 2);
  Body ignored(1000, 0x77);
  playFrame(64, 48,
            {{CHUNK_COMPRESSED | 11, ignored},
             {0xFF0F, tools::encodeByteRun(picture)},  // bits 8-14 set, 15 in the low byte
             {CHUNK_COLOUR, colours(0, 4, 9)}});
  EXPECT_TRUE(screenShows(picture));
  EXPECT_EQ(dac(3), shown(3, 9));
  // A count of 0 left in the saved header shows that all three chunks were taken, the unknown one
  // included.
  EXPECT_EQ(parseFrameHeader(state.FrameHeaderCopy).chunk_count, 0);
}

TEST_F(FrameChunks, ColourAndPlainChunksOutsideTheFormat) {
  // A compressed colour chunk is decoded from its expanded body; a plain
  // picture chunk is passed over by its size.
  playFrame(8, 8,
            {{CHUNK_COMPRESSED | CHUNK_COLOUR, colours(10, 2, 40)},
             {CHUNK_COPY, Body(64, 0x99)},
             {CHUNK_COLOUR, colours(20, 1, 50)}});
  // Entry 11 is the second of the body that starts at 10: red 44, green 120, blue 254 become 11,
  // 30, 63.
  EXPECT_EQ(dac(11), shown(1, 40));
  EXPECT_EQ(dac(20), shown(0, 50));
  // The centre of the screen lies inside the centred 8x8 rectangle, so a drawn copy chunk would
  // leave 0x99 here.
  EXPECT_EQ(pixel(320, 240), 0);
}

TEST_F(FrameChunks, InterruptsStayOffUntilTheFirstBankSelection) {
  playFrame(8, 8,
            {{CHUNK_COLOUR, colours(0, 1, 1)},
             {CHUNK_COMPRESSED | CHUNK_COPY, Body(64, 5)},
             {CHUNK_COLOUR, colours(1, 1, 2)}});
  ASSERT_EQ(spy().uploads.size(), 2u);
  EXPECT_FALSE(spy().uploads[0].interruptsEnabled);
  EXPECT_TRUE(spy().uploads[1].interruptsEnabled);
  EXPECT_TRUE(machine.cpu.interruptsEnabled());
}

TEST_F(FrameChunks, ChunkHeaderAt30714IsReadWholeAndItsBodyAfterTheSlide) {
  AnimBuilder b;
  // The frame header starts at 30698, which puts the 6-byte chunk header at 30714 to 30719 and the
  // body exactly at 30720.
  b.header(headerOf(16, 16, 1, 30714 - FRAME_HEADER_SIZE));
  b.padTo(30714 - FRAME_HEADER_SIZE);
  b.beginFrame();
  b.chunk(CHUNK_COLOUR, colours(0, 100, 3));  // 2 + 2 + 300 bytes from 30720
  b.endFrame();
  b.padTo(3 * BLOCK_SIZE + 10);
  std::vector<uint8_t> file = b.finish();
  mapFile(file);
  startAnimation();
  ASSERT_TRUE(playRecord());
  EXPECT_EQ(state.WindowBlock, 2);
  // 31024 in the file is 14640 in a window that now starts at block 1.
  EXPECT_EQ(state.WindowPos, 30720 + 304 - BLOCK_SIZE);
  for (unsigned i : {0u, 50u, 99u}) EXPECT_EQ(dac(i), shown(i, 3)) << i;
}

TEST_F(FrameChunks, HundredsOfEmptyRecordsPastTheSlideMarkAreReadInStep) {
  AnimBuilder b;
  b.header(headerOf(16, 16, 700, 30000));
  b.padTo(30000);
  for (int i = 0; i < 700; ++i) {
    if (i % 100 == 7) {
      b.beginFrame(0x1234);  // a wrong magic: 16 bytes whatever chunk_count says
      // Taking the count of 5 at its word would swallow the records that follow as chunks and lose
      // step.
      b.endFrame(5);
    } else {
      b.emptyFrame();
    }
  }
  b.beginFrame();
  b.chunk(CHUNK_COLOUR, colours(7, 1, 77));
  b.endFrame();
  mapFile(b.finish());
  startAnimation();
  // The seven records with a wrong magic count as read too, and the last frame comes on top of the
  // 700 the header states.
  EXPECT_EQ(playAll(), 701);
  EXPECT_EQ(dac(7), shown(0, 77));
  // The last record starts at 30000 + 700 * 16 = 41200, or 24816 after one slide, so no second
  // slide is due.
  EXPECT_EQ(state.WindowBlock, 2);
}

TEST_F(FrameChunks, HundredsOfSmallCompressedChunksPastTheSlideMarkStayInStep) {
  // 500 black chunks of 9 bytes each run from offset 30,000 over the end of
  // the first window; the slide test before each chunk header keeps them in it.
  AnimBuilder b;
  b.header(headerOf(16, 16, 1, 30000));
  b.padTo(30000);
  b.beginFrame();
  // An empty body compresses to the 3-byte end item alone, after a 6-byte chunk header. Without a
  // slide the 306th chunk, at 32761, would run over the window's end at 32768.
  for (int i = 0; i < 500; ++i) b.chunk(CHUNK_COMPRESSED | CHUNK_BLACK, {});
  b.chunk(CHUNK_COLOUR, colours(1, 2, 60));
  b.endFrame();
  b.padTo(4 * BLOCK_SIZE);
  mapFile(b.finish());
  startAnimation();
  paintBackground();
  ASSERT_TRUE(playRecord());
  EXPECT_EQ(dac(2), shown(1, 60));
  // This is the top left pixel of the centred 16x16 rectangle, painted over before playing, so 0
  // proves the black chunks ran.
  EXPECT_EQ(pixel(312, 232), 0);
  EXPECT_EQ(state.WindowPos + (state.WindowBlock - 1) * BLOCK_SIZE, 30000 + 16 + 500 * 9 + 6 + 10);
}

TEST_F(FrameChunks, TheWindowNeverSlidesPastTheFilesLastBlock) {
  struct Case {
    size_t fileBytes;
    uint16_t windowBlock;
  } cases[] = {{5000, 1}, {BLOCK_SIZE + 16300, 1}, {2 * BLOCK_SIZE, 1}};
  for (const Case& c : cases) {
    AnimBuilder b;
    unsigned frames = unsigned((c.fileBytes - ANIM_HEADER_SIZE - 8) / FRAME_HEADER_SIZE) - 1;
    b.header(headerOf(16, 16, uint16_t(frames)));
    for (unsigned i = 0; i < frames; ++i) b.emptyFrame();
    b.beginFrame();
    b.chunk(CHUNK_COLOUR, colours(5, 1, 90));
    b.endFrame();
    mapFile(b.finish());
    startAnimation();
    // Clears what setting up may have left, so that the check below sees only errors raised while
    // playing.
    ClearError(player);
    EXPECT_EQ(playAll(), int(frames + 1)) << c.fileBytes;
    // With at most two blocks the first window already holds the whole file, even when reading
    // goes far beyond the slide mark.
    EXPECT_EQ(state.WindowBlock, c.windowBlock);
    EXPECT_EQ(dac(5), shown(0, 90));
    EXPECT_EQ(LastError(player), nullptr) << "a block past the end was asked for";
  }
}

TEST_F(FrameChunks, ALoopPassStartsAgainAtTheSavedPlace) {
  // The shorter file ends inside the first window and cannot slide; the longer one has blocks to
  // slide to. The saved place must work for both.
  for (size_t tail : {size_t(2 * BLOCK_SIZE - 1000), size_t(5 * BLOCK_SIZE)}) {
    AnimBuilder b;
    b.header(headerOf(16, 16, 2));
    b.padTo(31000);  // the first frame ends past the slide mark
    b.beginFrame();
    b.chunk(CHUNK_COLOUR, colours(0, 1, 10));
    b.endFrame();
    b.beginFrame();
    b.chunk(CHUNK_COLOUR, colours(0, 1, 20));
    b.endFrame();
    b.padTo(tail);
    mapFile(b.finish());
    startAnimation();
    // The header still gives the default first frame offset, so the position is set by hand.
    state.WindowPos = 31000;
    ASSERT_TRUE(playRecord());
    // One is subtracted because LoadWindow below wants the lower block.
    uint16_t savedBlock = uint16_t(state.WindowBlock - 1), savedPos = state.WindowPos;
    ASSERT_TRUE(playRecord());
    EXPECT_EQ(dac(0), shown(0, 20));
    // The next pass.
    state.WindowBlock = savedBlock;
    LoadWindow(player);
    state.WindowPos = savedPos;
    // Blacks out DAC entry 0 through the index port and three data writes; otherwise the colour
    // left from the first pass would satisfy the last check.
    machine.io.out8(0x3C8, 0);
    for (int i = 0; i < 3; ++i) machine.io.out8(0x3C9, 0);
    ASSERT_TRUE(playRecord());
    EXPECT_EQ(dac(0), shown(0, 20)) << tail;
  }
}

TEST_F(FrameChunks, BothSlideVariantsMoveTheSameBytes) {
  std::vector<uint8_t> file(4 * BLOCK_SIZE);
  // i * 31 alone repeats every 256 bytes; the added i >> 9 makes a move that is off by whole
  // blocks visible.
  for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 31 + (i >> 9));
  for (uint16_t row : {1, 2, 3}) {
    state.CpuRow = row;
    // Mapped anew for each row, since the slide has moved the window on.
    mapFile(file);
    state.WindowPos = SLIDE_MARK + 5;
    ASSERT_TRUE(SlideIfDue(player));
    EXPECT_EQ(state.WindowPos, SLIDE_MARK + 5 - BLOCK_SIZE);
    EXPECT_EQ(state.WindowBlock, 2);
    // Compares from file offset 30720 to the end of the new window; what lies below is left open.
    std::span<const uint8_t> valid = WindowData(player, 14336);
    ASSERT_EQ(valid.size(), 32768u - 14336);
    EXPECT_TRUE(std::equal(valid.begin(), valid.end(), file.begin() + BLOCK_SIZE + 14336)) << "row " << row;
  }
}

TEST_F(FrameChunks, ABlockAddressThatOverlapsTheWindowIsCopiedUnitByUnit) {
  std::vector<uint8_t> file(2 * BLOCK_SIZE, 0x5A);
  mapFile(file);
  // Block 0's address four bytes below the window, as a routine could set it:
  // each unit copies the one just written, so the four bytes repeat.
  uint32_t window = uint32_t(player.fileWindow().data() - machine.memory.data());
  uint32_t from = window - 4;
  // Splits the linear address into offset and segment, the low four bits and the rest: 0x1234C
  // becomes 1234:000C.
  Descriptor(player, uint16_t(state.CurrentFile - HANDLE_BASE)).buffer = {uint16_t(from & 15), uint16_t(from >> 4)};
  const uint8_t below[4] = {1, 2, 3, 4};
  std::memcpy(machine.memory.data() + from, below, 4);
  state.WindowBlock = 0;
  LoadWindow(player);
  std::span<const uint8_t> data = WindowData(player, 0);
  ASSERT_EQ(data.size(), 2 * BLOCK_SIZE);
  // 997 leaves 1 when divided by 4, so successive samples go through all four bytes of the
  // pattern.
  for (uint32_t i = 0; i < BLOCK_SIZE; i += 997) ASSERT_EQ(data[i], below[i % 4]) << i;
  EXPECT_EQ(data[BLOCK_SIZE], 0x5A);
}

TEST_F(FrameChunks, FailedFetchesEndTheDataInsteadOfShowingStaleBytes) {
  // The file claims more blocks than it has: the fetch of the slide fails.
  AnimBuilder b;
  b.header(headerOf(16, 16, 1, 30000));
  b.padTo(30000);
  b.beginFrame();
  // 30016 + 400 * 9 = 33616 lies beyond the two blocks kept, so the frame cannot be read without
  // the slide.
  for (int i = 0; i < 400; ++i) b.chunk(CHUNK_COMPRESSED | CHUNK_BLACK, {});
  b.endFrame();
  std::vector<uint8_t> file = b.finish();
  file.resize(2 * BLOCK_SIZE);
  mapFile(file);
  state.FileBlockCount = 5;
  startAnimation();
  ASSERT_TRUE(playRecord());
  EXPECT_NE(LastError(player), nullptr);
  // The block moved down stays valid, while the upper half, whose fetch failed, no longer counts
  // as data.
  EXPECT_EQ(state.decode.WindowEnd, BLOCK_SIZE);
  EXPECT_FALSE(playRecord());
  EXPECT_LE(state.WindowPos, BLOCK_SIZE);

  // A window whose lower block cannot be fetched holds no data at all.
  state.WindowBlock = 9;
  LoadWindow(player);
  EXPECT_EQ(state.decode.WindowEnd, 0);
  // Position 0 would be readable in any window with data, so the refusal must come from the empty
  // window.
  state.WindowPos = 0;
  EXPECT_FALSE(playRecord());
}

}  // namespace
