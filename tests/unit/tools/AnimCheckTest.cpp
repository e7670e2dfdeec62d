/*
 * Feeds the checker files that are sound except for one chosen fault and compares its findings
 * word for word. A Spec describes a small two-frame file plus ring frame, build turns it into
 * bytes, and faults flattens the checker's report into strings. The sound fixture is tested by
 * itself first, so a finding in a damaged file can be put down to the change made to it. Warnings
 * are tested apart from faults because a file that only draws warnings still counts as valid. At
 * the end the writer's own output and the demo files must pass without findings.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tools/lib/AnimBuilder.h"
#include "tools/lib/AnimCheck.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/Demo.h"
#include "tools/lib/SamplePictures.h"

using namespace tools;
using namespace play;

namespace {

AnimHeader header(uint16_t frames, uint16_t width, uint16_t height) {
  AnimHeader h;
  h.type = TYPE_ANIMATION;
  h.frames = frames;
  h.width = width;
  h.height = height;
  h.speed = 70;
  h.frame1_offset = ANIM_HEADER_SIZE;
  return h;
}

using Bytes = std::vector<uint8_t>;

const std::vector<uint8_t> ONE_COLOUR = {1, 0, 5, 1, 10, 20, 30, 0};  // entry 5, pad byte
const std::vector<uint8_t> OTHER_COLOUR = {1, 0, 5, 1, 99, 20, 30, 0};

// Two frames on an 8x4 rectangle (black, then black with entry 5 set) and
// their ring frame, with `change` applied to the builder calls: each case
// breaks exactly one rule.
struct Spec {
  // The leading :: is needed because the member named header hides the function of that name
  // inside the struct.
  AnimHeader header = ::header(2, 8, 4);
  std::function<void(AnimBuilder&)> frame2 = [](AnimBuilder& b) { b.chunk(CHUNK_COLOUR, OTHER_COLOUR); };
  // Frame 2 changes entry 5 to (99, 20, 30), so the ring frame has to put (10, 20, 30) back for
  // the loop to close on frame 1.
  std::function<void(AnimBuilder&)> ring = [](AnimBuilder& b) { b.chunk(CHUNK_COLOUR, ONE_COLOUR); };
  bool ringFrame = true;
};

std::vector<uint8_t> build(const Spec& s) {
  AnimBuilder b;
  b.header(s.header);
  // A first-frame position inside the header cannot be padded to, so the record then goes straight
  // after the header while the header keeps its wrong offset. For offset 100 the record really
  // lies at 128; for 10080h the padding puts it where the header says.
  b.padTo(s.header.firstFramePosition() >= ANIM_HEADER_SIZE ? s.header.firstFramePosition() : ANIM_HEADER_SIZE);
  b.beginFrame();
  b.chunk(CHUNK_COLOUR, ONE_COLOUR);
  b.chunk(CHUNK_COMPRESSED | CHUNK_BLACK, {});
  b.endFrame();
  b.beginFrame();
  s.frame2(b);
  b.endFrame();
  if (s.ringFrame) {
    b.beginFrame();
    s.ring(b);
    b.endFrame();
  }
  return b.finish();
}

// Severity, place and text are joined into one string, so a single comparison covers all three as
// well as the number and order of findings.
std::vector<std::string> faults(const std::vector<uint8_t>& file) {
  std::vector<std::string> out;
  for (const CheckFinding& f : checkAnimation(file).findings)
    out.push_back(std::string(f.warning ? "warning: " : "") + (f.place.empty() ? "" : f.place + ": ") + f.text);
  return out;
}

TEST(AnimCheck, TheSoundFixturePasses) {
  EXPECT_TRUE(faults(build({})).empty());
  EXPECT_TRUE(checkAnimation(build({})).valid());
}

TEST(AnimCheck, FindsEachDamagedFile) {
  struct Case {
    const char* name;
    Spec spec;
    std::string fault;
  };
  // Starts from the sound Spec and lets the edit change only what the case is about.
  auto with = [](auto edit) {
    Spec s;
    edit(s);
    return s;
  };
  // The inner lambda holds f by reference, which is fine because with() runs it before returning;
  // the assignment stores a copy in the Spec.
  auto frame2 = [&](std::function<void(AnimBuilder&)> f) { return with([&](Spec& s) { s.frame2 = f; }); };
  auto headerWith = [&](std::function<void(AnimHeader&)> f) { return with([&](Spec& s) { f(s.header); }); };
  const Case cases[] = {
      {"script type", headerWith([](AnimHeader& h) { h.type = TYPE_SCRIPT; }),
       "header: a script file, not an animation"},
      {"standard FLC", headerWith([](AnimHeader& h) { h.type = 0xAF12; }),
       "header: a standard FLC file, not of this format (flick pack converts it)"},
      {"other type", headerWith([](AnimHeader& h) { h.type = 0x1234; }),
       "header: not an animation file: its type word is 1234h, not CT"},
      {"no frames", headerWith([](AnimHeader& h) { h.frames = 0; }), "header: the file counts no frames"},
      {"too wide", headerWith([](AnimHeader& h) { h.width = 641; }), "header: width 641 is outside 1 to 640"},
      {"no height", headerWith([](AnimHeader& h) { h.height = 0; }), "header: height 0 is outside 1 to 480"},
      {"first frame past 32 KB", headerWith([](AnimHeader& h) { h.frame1_offset = 0x10080; }),
       "header: the first frame record at offset 65664 lies past the first 32 KB, where the player looks for it"},
      {"first frame in the header", headerWith([](AnimHeader& h) { h.frame1_offset = 100; }),
       "header: the first frame record at offset 100 lies inside the header"},
      {"no ring frame", with([](Spec& s) { s.ringFrame = false; }),
       "frame 3 (ring frame): frame header past the end of the file"},
      {"plain picture chunk", frame2([](AnimBuilder& b) { b.chunk(CHUNK_BLACK, {}); }),
       "frame 2, chunk 1 (black): plain chunk of type 13"},
      {"compressed colour chunk",
       frame2([](AnimBuilder& b) { b.chunk(CHUNK_COMPRESSED | CHUNK_COLOUR, OTHER_COLOUR); }),
       "frame 2, chunk 1 (colour): compressed colour chunk"},
      {"colour past entry 255", frame2([](AnimBuilder& b) {
         // One packet that skips to entry 255 and sets two colours, so the second would be entry
         // 256.
         b.chunk(CHUNK_COLOUR, Bytes{1, 0, 255, 2, 1, 2, 3, 4, 5, 6});
       }),
       "frame 2, chunk 1 (colour): colour packet beyond entry 255"},
      {"line delta below the rectangle", frame2([](AnimBuilder& b) {
         b.chunk(CHUNK_COMPRESSED | CHUNK_LINE_DELTA, Bytes{3, 0, 2, 0, 0, 0});
       }),
       "frame 2, chunk 1 (line delta): line 4 is below the 4-line rectangle"},
      {"word delta past the width", frame2([](AnimBuilder& b) {
         // One line with one packet: skip 6 pixels, then 2 words, which are 4 pixels. It would end
         // at column 10 of 8.
         b.chunk(CHUNK_COMPRESSED | CHUNK_WORD_DELTA, Bytes{1, 0, 1, 0, 6, 2, 1, 1, 1, 1});
       }),
       "frame 2, chunk 1 (word delta): line 0 reaches past the 8-pixel width"},
      {"byte-run row short", frame2([](AnimBuilder& b) {
         std::vector<uint8_t> rows;
         // A row is one packet repeating value 0, with 8 pixels in rows 0, 1 and 3 but 7 in row 2.
         for (int y = 0; y < 4; ++y) rows.insert(rows.end(), {1, uint8_t(y == 2 ? 7 : 8), 0});
         b.chunk(CHUNK_COMPRESSED | CHUNK_BYTE_RUN, rows);
       }),
       "frame 2, chunk 1 (byte run): line 2: byte-run row of 7 pixels, not 8"},
      {"copy body too long",
       frame2([](AnimBuilder& b) { b.chunk(CHUNK_COMPRESSED | CHUNK_COPY, std::vector<uint8_t>(33)); }),
       "frame 2, chunk 1 (copy): body longer than its decoder reads"},
      {"back reference before the body", frame2([](AnimBuilder& b) {
         // Stored as given, because compressing a real body would not produce a reference to bytes
         // before its start.
         b.storedChunk(CHUNK_COMPRESSED | CHUNK_BLACK, Bytes{0x00, 0x05, 0x00, 0x00, 0x00});
       }),
       "frame 2, chunk 1 (black): back reference before the start of the output"},
      {"body past the expansion limit",
       frame2([](AnimBuilder& b) { b.chunk(CHUNK_COMPRESSED | 11, std::vector<uint8_t>(EXPAND_LIMIT + 1, 7)); }),
       "frame 2, chunk 1 (type 11): the body expands past the 204800-byte limit"},
      {"ring frame leaves a pixel", with([](Spec& s) {
         s.ring = [](AnimBuilder& b) {
           b.chunk(CHUNK_COLOUR, ONE_COLOUR);
           b.chunk(CHUNK_COMPRESSED | CHUNK_LINE_DELTA, Bytes{1, 0, 1, 0, 1, 2, 0xFF, 9});
         };
       }),
       "frame 3 (ring frame): it leaves pixel (2, 1) at 9 where frame 1 shows 0"},
      {"ring frame leaves a colour", with([](Spec& s) { s.ring = [](AnimBuilder&) {}; }),
       "frame 3 (ring frame): it leaves palette entry 5 at (99, 20, 30) where frame 1 has (10, 20, 30)"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = build(c.spec);
    EXPECT_FALSE(checkAnimation(file).valid()) << c.name;
    // The whole list is compared, so a fault that sets off further findings fails the case too.
    EXPECT_EQ(faults(file), std::vector<std::string>{c.fault}) << c.name;
  }
}

TEST(AnimCheck, TheExampleOfAFullScreenLineDelta) {
  Spec s;
  s.header = header(2, 640, 480);
  // The start line is 01D6h = 470 and the count is 12, so the last line is 470 + 12 - 1 = 481. The
  // body holds no line data, so the range has to be judged from these two words before any line is
  // read.
  s.frame2 = [](AnimBuilder& b) { b.chunk(CHUNK_COMPRESSED | CHUNK_LINE_DELTA, Bytes{0xD6, 0x01, 12, 0}); };
  EXPECT_EQ(faults(build(s)),
            std::vector<std::string>{"frame 2, chunk 1 (line delta): line 481 is below the 480-line rectangle"});
}

TEST(AnimCheck, WarnsOfPassedOverRecordsAndFilesTooLargeToMap) {
  Spec odd;
  // The frame is left empty because the reader steps over only the 16 bytes of a record with a
  // wrong magic; chunks in it would be taken for the next record.
  odd.frame2 = [](AnimBuilder&) {};
  std::vector<uint8_t> file = build(odd);
  // Frame 2 starts at 167 and its magic follows the 4-byte size, at 171. Only the low byte
  // changes, which turns F1FAh into F134h.
  file[128 + 16 + 6 + 8 + 6 + 3 + 4] = 0x34;  // frame 2's magic
  CheckReport report = checkAnimation(file);
  EXPECT_TRUE(report.valid());
  EXPECT_EQ(faults(file),
            std::vector<std::string>{"warning: frame 2: magic F134h, not F1FAh: the player passes over the record"});

  std::vector<uint8_t> big = build({});
  // 2,048 blocks of 16 KB are 32 MB; one byte more begins block 2,049. The exact size is tried
  // below and must draw no warning.
  big.resize(MAPPABLE_BLOCKS * MAP_BLOCK_SIZE + 1, 0);  // not read: after the ring frame
  report = checkAnimation(big);
  EXPECT_TRUE(report.valid());
  EXPECT_EQ(faults(big), std::vector<std::string>{
                             "warning: 2049 blocks of 16 KB, more than the 2,048 that play can map at once: play "
                             "refuses it with \"Virtual memory full\""});
  big.resize(MAPPABLE_BLOCKS * MAP_BLOCK_SIZE);
  EXPECT_TRUE(faults(big).empty());
}

TEST(AnimCheck, PassesEveryFileTheWriterMakes) {
  // The sizes run from a single pixel to the full 640x480, and the last entry is a one-frame
  // animation of noise.
  std::vector<std::vector<AnimFrame>> inputs = {
      cartoonFrames(640, 480, 3, 1),  cartoonFrames(320, 200, 4, 2), ditheredFrames(640, 480, 2, 3),
      ditheredFrames(333, 111, 3, 4), cartoonFrames(1, 1, 2, 5),     {{noisePicture(640, 480, 6), randomPalette(6)}}};
  for (const auto& frames : inputs) {
    WriteResult w = writeAnimation(frames);
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_TRUE(faults(w.file).empty()) << frames[0].picture.width << "x" << frames[0].picture.height;
  }
  for (const DemoFile& f : makeDemo()) {
    if (play::parseAnimHeader(f.bytes).type == play::TYPE_SCRIPT) continue;  // the menu: a script, not an animation
    EXPECT_TRUE(faults(f.bytes).empty()) << f.name;
  }
}

}  // namespace
