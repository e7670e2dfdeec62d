/*
 * Checks the builder that assembles animation files piece by piece, and the reader that takes them
 * apart, against each other and against offsets worked out by hand. A file is made by writing the
 * header, opening a frame, adding chunks, closing the frame and calling finish, which hands over
 * the bytes. One record more than the header counts is needed, the ring frame, and an empty frame
 * serves for it where its contents do not matter. The last test uses the builder to make files
 * that the reader must refuse with an exact message.
 */
#include <gtest/gtest.h>

#include "tools/lib/AnimBuilder.h"
#include "tools/lib/AnimReader.h"
#include "tools/lib/LzssStream.h"

using namespace tools;
using namespace play;

namespace {

// The frame count leaves out the ring frame, so header(1) goes with two records. The first record
// is placed straight after the header unless a test changes the offset.
AnimHeader header(uint16_t frames, uint16_t width = 4, uint16_t height = 2) {
  AnimHeader h;
  h.type = TYPE_ANIMATION;
  h.frames = frames;
  h.width = width;
  h.height = height;
  h.speed = 50;
  h.frame1_offset = ANIM_HEADER_SIZE;
  return h;
}

TEST(AnimBuilder, LaysRecordsBackToBackWithTheirTrueSizes) {
  AnimBuilder b;
  b.header(header(2));
  b.beginFrame();
  const uint8_t colour[] = {1, 0, 7, 1, 10, 20, 30, 0};  // one packet, entry 7, pad
  b.chunk(CHUNK_COLOUR, colour);
  // An empty body still takes 3 stored bytes once compressed, so this chunk is 6 + 3 = 9 bytes
  // long.
  b.chunk(CHUNK_COMPRESSED | CHUNK_BLACK, {});
  b.endFrame();
  b.emptyFrame();
  b.beginFrame(0x1234);  // wrong magic: only its 16 bytes belong to it
  // The argument is written as the chunk count in place of the real number, 0, as the check on
  // odd.chunk_count shows.
  b.endFrame(5);
  std::vector<uint8_t> file = b.finish();

  // Header, frame 1 with its colour chunk (6 + 8) and black chunk (6 + 3), then two bare 16-byte
  // records. That puts the chunks at 144 and 158 and the later records at 167 and 183.
  ASSERT_EQ(file.size(), 128u + 16 + 6 + 8 + 6 + 3 + 16 + 16);
  EXPECT_EQ(parseAnimHeader(file).file_size, file.size());
  FrameHeader f1 = parseFrameHeader(std::span(file).subspan(128));
  EXPECT_EQ(f1.magic, FRAME_MAGIC);
  EXPECT_EQ(f1.chunk_count, 2);
  EXPECT_EQ(f1.frame_size, 16u + 14 + 9);
  ChunkHeader c1 = parseChunkHeader(std::span(file).subspan(144));
  EXPECT_EQ(c1.chunk_type, CHUNK_COLOUR);
  EXPECT_EQ(c1.chunk_size, 14u);
  EXPECT_TRUE(std::equal(std::begin(colour), std::end(colour), file.begin() + 150));
  ChunkHeader c2 = parseChunkHeader(std::span(file).subspan(158));
  EXPECT_EQ(c2.chunk_type, CHUNK_COMPRESSED | CHUNK_BLACK);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 164, file.begin() + 167), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(parseFrameHeader(std::span(file).subspan(167)).chunk_count, 0);
  FrameHeader odd = parseFrameHeader(std::span(file).subspan(183));
  EXPECT_EQ(odd.magic, 0x1234);
  EXPECT_EQ(odd.chunk_count, 5);

  // The reference reader agrees: three records, the wrong-magic one showing nothing.
  AnimFrame start{Picture(4, 2, 9), {}};
  // The starting picture is filled with 9, so a shown picture of zeros proves that the black chunk
  // was carried out.
  AnimReading r = readAnimation(file, start);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.shown[0].palette[7], (Rgb{10, 20, 30}));
  EXPECT_EQ(r.shown[0].picture, Picture(4, 2, 0));
  EXPECT_TRUE(r.records[2].chunks.empty());
  EXPECT_EQ(r.end, file.size());
}

TEST(AnimBuilder, StoredChunksKeepHandMadeStreamsAndIgnoredTypesAreExpanded) {
  std::vector<uint8_t> stream;
  LzssStreamWriter w(stream);
  w.literal(0x2A);
  // Goes back 1 byte and copies 18, repeating the literal: 1 + 18 = 19 bytes, exactly the 19x1
  // picture.
  w.reference(1, 18);
  w.end();
  AnimBuilder b;
  b.header(header(1, 19, 1));
  b.beginFrame();
  b.chunk(CHUNK_COMPRESSED | 11, std::vector<uint8_t>(100, 5));  // type 11: expanded and dropped
  // The stream is already compressed and is stored as it stands, whereas chunk() compresses the
  // body it is given.
  b.storedChunk(0xFF00 | CHUNK_COPY, stream);                    // bits 8-14 set: still a copy
  b.endFrame();
  b.emptyFrame();
  std::vector<uint8_t> file = b.finish();

  AnimReading r = readAnimation(file, AnimFrame{Picture(19, 1, 1), {}});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.records[0].chunks.size(), 2u);
  EXPECT_EQ(r.records[0].chunks[0].bodySize, 100u);
  EXPECT_EQ(r.records[0].chunks[1].storedSize, stream.size());
  EXPECT_EQ(r.shown[0].picture, Picture(19, 1, 0x2A));
}

TEST(AnimBuilder, PadsToPlaceARecordAtAChosenOffset) {
  AnimBuilder b;
  AnimHeader h = header(1);
  // The 16-byte frame header starts at 30698, so the chunk header after it falls on 30714. The
  // header field and padTo must use the same number, or the reader would look for the record in
  // the wrong place.
  h.frame1_offset = 30714 - FRAME_HEADER_SIZE;
  b.header(h);
  b.padTo(h.frame1_offset, 0xCC);
  b.beginFrame();
  EXPECT_EQ(b.size(), 30714u);  // the next chunk header starts here
  b.chunk(CHUNK_COMPRESSED | CHUNK_BLACK, {});
  b.endFrame();
  b.emptyFrame();
  std::vector<uint8_t> file = b.finish();
  // Offset 200 lies between the end of the header at 128 and the record at 30698, so it must hold
  // the pad byte.
  EXPECT_EQ(file[200], 0xCC);
  AnimReading r = readAnimation(file, AnimFrame{Picture(4, 2, 9), {}});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.records[0].chunks[0].offset, 30714u);
}

TEST(AnimBuilder, FillerChunksTakeExactlyTheBytesAsked) {
  AnimBuilder b;
  b.header(header(1));
  b.beginFrame();
  // The smallest filler is a 6-byte chunk header plus the 3 bytes of an empty compressed body, 9
  // in all. The chunk count checked further down also shows that the two refused calls added no
  // chunk.
  EXPECT_FALSE(b.fillerChunk(8));
  EXPECT_FALSE(b.fillerChunk(AnimBuilder::MAX_FILLER + 1));
  size_t expectedEnd = b.size();
  std::vector<size_t> sizes;
  for (size_t n = 9; n <= 60; ++n) sizes.push_back(n);
  sizes.push_back(30000);
  sizes.push_back(AnimBuilder::MAX_FILLER);
  for (size_t n : sizes) {
    ASSERT_TRUE(b.fillerChunk(n)) << n;
    expectedEnd += n;
    ASSERT_EQ(b.size(), expectedEnd) << n;
  }
  b.endFrame();
  b.emptyFrame();
  AnimReading r = readAnimation(b.finish(), AnimFrame{Picture(4, 2, 9), {}});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.records[0].chunks.size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    // The size asked for includes the chunk header, so the stored body is 6 bytes shorter.
    EXPECT_EQ(r.records[0].chunks[i].storedSize + CHUNK_HEADER_SIZE, sizes[i]);
    EXPECT_EQ(r.records[0].chunks[i].chunk_type, CHUNK_COMPRESSED | 11);
  }
  EXPECT_EQ(r.shown[0].picture, Picture(4, 2, 9));  // ignored
}

TEST(AnimReader, ReportsFilesOutsideTheFormat) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*build)(AnimBuilder&);
    const char* error;
  };
  // Faults in a chunk's type are reported at its header, 128 + 16 = 144, and faults in its body 6
  // bytes later, at 150. The chunk cases leave out endFrame and the ring frame, since the reader
  // is expected to report the earlier fault in the chunk. A copy body for the 4x2 picture needs 8
  // bytes, so 7 and 9 are the nearest wrong sizes.
  const Case cases[] = {
      {"script file",
       [](AnimBuilder& b) {
         AnimHeader h = header(1);
         h.type = TYPE_SCRIPT;
         b.header(h);
       },
       "at offset 4: not an animation file"},
      {"missing ring frame",
       [](AnimBuilder& b) {
         b.header(header(1));
         b.emptyFrame();
       },
       "at offset 144: frame header past the end of the file"},
      {"plain picture chunk",
       [](AnimBuilder& b) {
         b.header(header(1));
         b.beginFrame();
         b.chunk(CHUNK_BLACK, {});
       },
       "at offset 144: plain chunk of type 13"},
      {"compressed colour chunk",
       [](AnimBuilder& b) {
         b.header(header(1));
         b.beginFrame();
         b.chunk(CHUNK_COMPRESSED | CHUNK_COLOUR, std::vector<uint8_t>{1, 0, 0, 2, 1, 2, 3, 4, 5, 6});
       },
       "at offset 144: compressed colour chunk"},
      {"copy body too short",
       [](AnimBuilder& b) {
         b.header(header(1));
         b.beginFrame();
         b.chunk(CHUNK_COMPRESSED | CHUNK_COPY, std::vector<uint8_t>(7, 1));
       },
       "at offset 150: body ends early"},
      {"copy body too long",
       [](AnimBuilder& b) {
         b.header(header(1));
         b.beginFrame();
         b.chunk(CHUNK_COMPRESSED | CHUNK_COPY, std::vector<uint8_t>(9, 1));
       },
       "at offset 150: body longer than its decoder reads"},
  };
  for (const Case& c : cases) {
    AnimBuilder b;
    c.build(b);
    AnimReading r = readAnimation(b.finish(), AnimFrame{Picture(4, 2), {}});
    EXPECT_EQ(r.error, c.error) << c.name;
  }
}

}  // namespace
