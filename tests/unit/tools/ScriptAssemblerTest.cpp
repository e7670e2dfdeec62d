// flick script build and dump: what the text makes, the messages for bad
// text, and dump giving a text that builds to the same bytes for any file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "tools/lib/IndexedPng.h"
#include "play/decode/AnimFormat.h"
#include "tests/support/TempDir.h"
#include "tools/lib/ScriptAssembler.h"
#include "tools/lib/ScriptDisassembler.h"

namespace {

// Drops the 128-byte header, which the file must contain in full.
std::vector<uint8_t> Body(const std::vector<uint8_t>& file) { return {file.begin() + 128, file.end()}; }

TEST(ScriptAssembler, InstructionsAndTheirBytes) {
  auto built = tools::assembleScript(
      "start:\n  play A.FLC\n  speed 130\n  loops 0\n  remap\n  fade\n  pointer 0x1234\n"
      "  area 0 0 640 480\n  jump start\n  routine \"R\" 0x0010:0x0002\n  clear\n  end\n"
      "  choose\n    key 'a' start\n    key up 0x200\n    region 1 2 3 4 5 6\n  done\n",
      "t", ".");
  ASSERT_TRUE(built.ok()) << built.error;
  // Offsets count from the start of the file, header included, so the label start becomes 0x80, 0.
  // Words are stored low byte first (640 = 0x0280 gives 0x80, 2), and a routine's address puts the
  // part after the colon first: 0x0010:0x0002 gives 2, 0, 0x10, 0.
  std::vector<uint8_t> want = {0x01, 'A', '.', 'F', 'L', 'C', 0, 0x03, 130, 0xFC, 0, 0xF5, 0, 0xF6, 0,
                               0xF7, 0, 0x34, 0x12, 0xF9, 0, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 0xFA, 0x80, 0,
                               0xFB, 'R', 0, 2, 0, 0x10, 0, 0xFD, 0xFE,
                               0x02, 'a', 0x80, 0, 0x02, 0x48, 0, 2, 0xF8, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0,
                               0xFF, 0xFF};
  EXPECT_EQ(Body(built.file), want);
  play::AnimHeader h = play::parseAnimHeader(built.file);
  EXPECT_EQ(h.type, play::TYPE_SCRIPT);
  EXPECT_EQ(h.file_size, built.file.size());
}

TEST(ScriptAssembler, BadTextGetsItsLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"  jump nowhere\n", "t line 1: unknown label 'nowhere'"},
      {"a:\na:\n", "t line 2: label 'a' defined twice"},
      {"  speed 256\n", "t line 1: '256' is out of range (0 to 255)"},
      {"  choose\n  done\n", "t line 2: a choice list needs at least one entry"},
      {"  choose\n    key 'a' 128\n  end\n", "t line 3: a choose ends with done before 'end'"},
      {"  key 'a' 128\n", "t line 1: 'key' outside a choose"},
      {"  choose\n    key nokey 128\n  done\n", "t line 2: unknown key 'nokey'"},
      {"  frobnicate\n", "t line 1: unknown statement 'frobnicate'"},
      {"  play \"A.FLC\n", "t line 1: unterminated quote"},
      {"  bytes 1G\n", "t line 1: '1G' is not a byte of two hex digits"},
      {"  shape nosuch.png\n", "t line 1: cannot read ./nosuch.png"},
      {"  include nosuch.bin\n", "t line 1: cannot read ./nosuch.bin: No such file or directory"},
      {"  include .\n", "t line 1: cannot read ./.: Is a directory"},
      {"  include /dev/zero\n", "t line 1: cannot read /dev/zero: not a regular file"},
      {"  choose\n    key 'a' 128\n", "t: a choose without its done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Relative names are looked up under the last argument, hence "./" in the messages, while
    // /dev/zero is taken as it stands. A choose left open is noticed at the end of the text, so
    // its message carries no line number.
    auto built = tools::assembleScript(c.text, "t", ".");
    EXPECT_EQ(built.error, c.error);
  }
}

// A FIFO named for a picture or a routine is refused, never waited on.
TEST(ScriptAssembler, AFifoNamedInTheTextIsRefused) {
  testing_support::TempDir dir;
  // Opening a FIFO to read normally blocks until a writer appears, and none does here, so an
  // assembler that simply opened it would hang the test rather than fail it.
  ASSERT_EQ(mkfifo((dir.path() + "/p.png").c_str(), 0644), 0);
  for (const std::string text : {"  shape p.png\n", "  include p.png\n"}) {
    auto built = tools::assembleScript(text, "t", dir.path());
    EXPECT_EQ(built.error, "t line 1: cannot read " + dir.path() + "/p.png: not a regular file") << text;
  }
}

TEST(ScriptAssembler, DumpBuildsTheSameBytes) {
  // Hand-written scripts, and files of random bytes behind a script header.
  std::vector<std::vector<uint8_t>> files;
  // Mixes what a dump could lose: header fields set by hand, a quoted name with backslashes and a
  // space, a quote as a key, labels used before they are defined, and a jump to offset 7, inside
  // the header.
  auto built = tools::assembleScript(
      "header images shapes 1 palette 0\nheaderbytes 20 FE 01\ns:\n  play \"C:\\\\GAME\\\\A B.FLC\"\n"
      "  choose\n    key esc s\n    key '\\'' s\n    region 0 0 10 10 shapes 12345\n  done\n"
      "  routine X code\n  jump 7\n  align 16\ncode:\n  bytes CB 00 01 02\nshapes:\n  bytes 05 06\n",
      "t", ".");
  ASSERT_TRUE(built.ok()) << built.error;
  files.push_back(built.file);
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    std::vector<uint8_t> f(128 + rng() % 600);
    // About a quarter of the bytes come from a list that includes 0x01 (play), 0xFA (jump) and
    // 0xFB (routine), so instructions, whole or broken off, turn up more often than in plain
    // noise.
    for (auto& b : f) b = uint8_t(rng() % 4 ? rng() : std::array<uint8_t, 8>{1, 2, 0xF8, 0xFB, 0xFF, 0, 0xF7, 0xFA}[rng() % 8]);
    // disassembleScript refuses a file without this type word. The rest of the header stays
    // random, so the dump has to carry those bytes as well.
    f[4] = 'B';
    f[5] = 'T';
    files.push_back(f);
  }
  for (const auto& f : files) {
    tools::ScriptDump dump = tools::disassembleScript(f);
    ASSERT_TRUE(dump.ok()) << dump.error;
    auto again = tools::assembleScript(dump.text, "dump", ".");
    ASSERT_TRUE(again.ok()) << again.error << "\n" << dump.text;
    ASSERT_EQ(again.file, f) << dump.text;
  }
}

TEST(ScriptAssembler, ShapesAndPaletteFromPngs) {
  testing_support::TempDir dir;
  std::vector<uint8_t> pixels(32 * 32);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 7);
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i);
  std::vector<uint8_t> png;
  ASSERT_EQ(tools::encodeIndexedPng(pixels.data(), 32, 32, palette, png), "");
  dir.write("P.PNG", png);
  // 16x64 has as many pixels as 32x32, so a check of the pixel count alone would let it through.
  std::vector<uint8_t> wide;
  ASSERT_EQ(tools::encodeIndexedPng(pixels.data(), 16, 64, palette, wide), "");
  dir.write("W.PNG", wide);

  auto built = tools::assembleScript("  end\na:\n  shape P.PNG\nb:\n  shape P.PNG\npal:\n  palette P.PNG\n", "t",
                                     dir.path());
  ASSERT_TRUE(built.ok()) << built.error;
  // A script reuses the animation header's fields, as the messages below name them. `end` takes
  // one byte, so the first shape starts at 128 + 1 = 129; each shape fills 2048 bytes, two halves
  // of 1024, which puts the palette at 129 + 4096 = 4225.
  play::AnimHeader h = play::parseAnimHeader(built.file);
  EXPECT_EQ(h.frames, 129) << "image_offset";
  EXPECT_EQ(h.width, 2) << "image_count";
  EXPECT_EQ(h.height, 129 + 2 * 2048) << "palette_offset";
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), built.file.begin() + 129)) << "the shown half";
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), built.file.begin() + 129 + 1024)) << "the source half";
  // Third component of colour 100: palette byte 302 wrapped to 302 - 256 = 46, and 46 >> 2 = 11.
  EXPECT_EQ(built.file[h.height + 3 * 100 + 2], uint8_t(uint8_t(3 * 100 + 2) >> 2)) << "6 bits a component";

  auto bad = tools::assembleScript("  shape W.PNG\n", "t", dir.path());
  EXPECT_EQ(bad.error, "t line 1: " + dir.path() + "/W.PNG: a pointer shape is 32x32");
  // The header has one offset and one count for the shapes, so it cannot describe two with an
  // `end` byte between them.
  auto apart = tools::assembleScript("  shape P.PNG\n  end\n  shape P.PNG\n", "t", dir.path());
  EXPECT_EQ(apart.error, "t: shapes must follow each other (or give the header yourself)");
}

TEST(ScriptDisassembler, RefusesWhatIsNotAScript) {
  // These 100 zero bytes lack the type word too, so the message shows that the length is reported
  // first.
  std::vector<uint8_t> shortFile(100, 0);
  EXPECT_EQ(tools::disassembleScript(shortFile).error, "shorter than the 128-byte header");
  std::vector<uint8_t> animation(200, 0);
  animation[4] = 'C';
  animation[5] = 'T';
  EXPECT_EQ(tools::disassembleScript(animation).error, "not a script file (type word is not \"BT\")");
}

}  // namespace
