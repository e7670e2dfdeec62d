/*
 * Tests the reader of standard FLI and FLC files with three kinds of input: files from the
 * project's own export, small files built by hand and damaged ones. A builder writes the headers
 * and sizes of the hand-made files, while the chunk bodies are raw bytes whose pixels can be
 * worked out on paper. Good files are judged by frames, palette and speed, damaged ones by the
 * exact error text, which names the place where reading stopped.
 */
#include <gtest/gtest.h>

#include "tools/lib/AnimInspect.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/FlcExport.h"
#include "tools/lib/SamplePictures.h"
#include "tools/lib/import/FlicReader.h"

using namespace tools;

namespace {

// The body excludes the six bytes of size and type, which record() puts in front of it.
struct FlicChunk {
  uint16_t type;
  std::vector<uint8_t> body;
};

// A standard FLI/FLC file as other programs write them: every size field
// true, records found by their sizes.
class FlicFile {
 public:
  // The header is 128 bytes, zero where nothing is set. The speed field differs by format: 16 bits
  // in an FLI, 32 bits in an FLC. The file size at offset 0 stays zero until bytes() fills it in.
  FlicFile(uint16_t magic, uint16_t frames, uint16_t width, uint16_t height, uint32_t speed) {
    out_.assign(128, 0);
    put16(4, magic);
    put16(6, frames);
    put16(8, width);
    put16(10, height);
    put16(12, 8);
    if (magic == FLI_MAGIC)
      put16(16, uint16_t(speed));
    else
      put32(16, speed);
  }
  // Appends a 16-byte record header (size, type, chunk count, eight zero bytes) and then the
  // chunks. The size is known only at the end, so a zero holds its place and is overwritten; start
  // is an offset because appending may move the buffer. One chunk without a body gives 16 + 6 =
  // 22.
  FlicFile& record(uint16_t type, const std::vector<FlicChunk>& chunks) {
    const size_t start = out_.size();
    appendLe32(out_, 0);
    appendLe16(out_, type);
    appendLe16(out_, uint16_t(chunks.size()));
    out_.resize(out_.size() + 8, 0);
    for (const FlicChunk& c : chunks) {
      appendLe32(out_, uint32_t(6 + c.body.size()));
      appendLe16(out_, c.type);
      appendBytes(out_, c.body);
    }
    put32(start, uint32_t(out_.size() - start));
    return *this;
  }
  FlicFile& frame(const std::vector<FlicChunk>& chunks) { return record(0xF1FA, chunks); }
  // Call this after the last record, since the file size is taken from what has been appended so
  // far.
  std::vector<uint8_t> bytes() {
    put32(0, uint32_t(out_.size()));
    return out_;
  }

 private:
  void put16(size_t at, uint16_t v) { out_[at] = uint8_t(v), out_[at + 1] = uint8_t(v >> 8); }
  void put32(size_t at, uint32_t v) { put16(at, uint16_t(v)), put16(at + 2, uint16_t(v >> 16)); }
  std::vector<uint8_t> out_;
};

// The odd 33x17 size makes rows that do not divide into whole two-byte words.
TEST(FlicReader, ReadsTheFlcFilesExportMakesAsPlayShowsThem) {
  for (const auto& frames : {cartoonFrames(64, 40, 4, 1), ditheredFrames(33, 17, 3, 2)}) {
    WriteResult written = writeAnimation(frames);
    ASSERT_TRUE(written.ok()) << written.error;
    FlcExport flc = exportFlc(written.file);
    ASSERT_TRUE(flc.ok()) << flc.error;
    FlicReading read = readFlic(flc.file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.speedMs, 70u);
    ASSERT_EQ(read.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(read.frames[i], shownFrame(frames[i])) << "frame " << i + 1;
  }
}

TEST(FlicReader, ReadsFliColour64ByteRunAndLineDelta) {
  // 4x2: frame 1 sets entries 1-2 in six bits and fills rows by byte runs
  // (row packet counts left 0, as old writers did); frame 2 changes one
  // pixel of row 1 by a line delta.
  const std::vector<uint8_t> colour = {1, 0, 1, 2, 63, 0, 0, 0, 0, 63};
  // Row 0 is a zero packet count, then 4 times the value 1. Row 1 is a zero count, then 0xFE,
  // which is -2 and means two literal bytes (2, 2), then 2 times the value 0.
  const std::vector<uint8_t> byteRun = {0, 4, 1, 0, 0xFE, 2, 2, 2, 0};
  const std::vector<uint8_t> lineDelta = {1, 0, 1, 0, 1, 3, 1, 2};
  FlicFile f(FLI_MAGIC, 2, 4, 2, 5);
  // The header says two frames, so the empty third record is the ring frame and must not be
  // returned as a picture.
  f.frame({{11, colour}, {15, byteRun}}).frame({{12, lineDelta}}).frame({});
  FlicReading read = readFlic(f.bytes());
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.speedMs, 71u);  // 5 x 1/70 s
  ASSERT_EQ(read.frames.size(), 2u);
  EXPECT_EQ(read.frames[0].picture.pixels, (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 0, 0}));
  // The six-bit maximum 63 must become 255; a plain shift by two would give 252.
  EXPECT_EQ(read.frames[0].palette[1], (Rgb{255, 0, 0}));
  EXPECT_EQ(read.frames[0].palette[2], (Rgb{0, 0, 255}));
  EXPECT_EQ(read.frames[1].picture.pixels, (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 0, 2}));
}

TEST(FlicReader, FlcWordDeltaOpcodesThumbnailsAndPrefixRecords) {
  // Word delta on 4x3: skip one line (C000h form), then set the last pixel
  // of line 1 (8000h form) and write one word at column 0.
  const std::vector<uint8_t> delta = {1, 0, 0xFF, 0xFF, 9, 0x80, 1, 0, 0, 1, 5, 6};
  // In the delta, 0xFFFF is -1 and skips a line without using up the line count of 1; 0x8009 sets
  // the last pixel to 9; then one packet writes 5, 6 at column 0. The 0xF100 record must not count
  // as a frame, and the chunk of type 18 must leave the picture alone.
  FlicFile f(FLC_MAGIC, 2, 4, 3, 40);
  f.record(0xF100, {})
      .frame({{4, {1, 0, 0, 1, 255, 255, 255, 0}}, {13, {}}, {18, {1, 2, 3, 4}}})
      .frame({{7, delta}})
      .frame({});
  FlicReading read = readFlic(f.bytes());
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.speedMs, 40u);
  ASSERT_EQ(read.frames.size(), 2u);
  EXPECT_EQ(read.frames[0].picture, Picture(4, 3, 0));
  EXPECT_EQ(read.frames[0].palette[0], (Rgb{255, 255, 255}));
  EXPECT_EQ(read.frames[1].picture.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 5, 6, 0, 9, 0, 0, 0, 0}));
}

TEST(FlicReader, DamagedFilesAreReportedNotTrusted) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* error;
  };
  auto truncated = [](std::vector<uint8_t> f, size_t n) {
    f.resize(n);
    return f;
  };
  // This file is 128 + 16 + 6 = 150 bytes long, so the chunk's size field starts at 144 and a cut
  // to 149 takes the record's last byte.
  const std::vector<uint8_t> oneFrame = FlicFile(FLC_MAGIC, 1, 4, 2, 10).frame({{13, {}}}).bytes();
  std::vector<uint8_t> hugeChunk = oneFrame;
  hugeChunk[144] = 0xFF;  // the chunk's size
  std::vector<uint8_t> deep = oneFrame;
  deep[12] = 16;
  const Case cases[] = {
      {"not a FLIC", std::vector<uint8_t>(128, 0), "not a standard FLI or FLC file"},
      {"16-bit pixels", deep, "header: 16 bits a pixel; only 8-bit (256-colour) files are read"},
      {"no frames", FlicFile(FLC_MAGIC, 0, 4, 2, 10).bytes(), "header: no frames"},
      {"more frames than can be held", FlicFile(FLC_MAGIC, 5000, 640, 480, 10).bytes(),
       "header: 5000 frames of 640x480 are more than flick holds at once (1 GB)"},
      {"frame missing", truncated(oneFrame, 128), "frame 1: the file ends before it"},
      {"record past the end", truncated(oneFrame, 149), "frame 1: record size 22 does not fit the file"},
      {"chunk past its frame", hugeChunk, "frame 1, chunk 1 (type 13): size 255 does not fit its frame"},
      {"line delta below the picture", FlicFile(FLC_MAGIC, 1, 4, 2, 10).frame({{12, {1, 0, 2, 0, 0, 0}}}).bytes(),
       "frame 1, chunk 1 (type 12): line 2 is below the 2-line rectangle"},
      {"byte run cut short", FlicFile(FLC_MAGIC, 1, 4, 2, 10).frame({{15, {0, 4}}}).bytes(),
       "frame 1, chunk 1 (type 15): body ends early"},
      {"colour past entry 255", FlicFile(FLC_MAGIC, 1, 4, 2, 10).frame({{4, {1, 0, 255, 2, 0, 0, 0, 0, 0, 0}}}).bytes(),
       "frame 1, chunk 1 (type 4): colour packet beyond entry 255"},
  };
  for (const Case& c : cases) EXPECT_EQ(readFlic(c.file).error, c.error) << c.name;
}

}  // namespace
