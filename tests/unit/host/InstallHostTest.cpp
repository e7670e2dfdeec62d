// The installer's host side: --keys, the drives, the UI choice, the screen
// dump, code page 437 and the terminal's keys.
#include <curses.h>
#include <gtest/gtest.h>

#include "host/lib/CodePage437.h"
#include "host/lib/HeadlessInstallHost.h"
#include "host/lib/InstallOptions.h"
#include "host/lib/TerminalHost.h"
#include "host/lib/TextDump.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScreen.h"

namespace {

// The escapes are written twice over, so the first row is a backslash and an r that decode to one
// carriage return. A lone backslash, an unknown letter, and \x without two hex digits are refused;
// empty text is good and gives no bytes.
TEST(InstallKeys, Escapes) {
  struct Case {
    const char* text;
    // Compared only in good rows. The row with a zero byte gives its length of 2, as a plain
    // literal would end at the zero.
    std::string bytes;
    bool good;
  } cases[] = {
      {"ab\\r", "ab\r", true},
      {"\\e\\b\\t\\\\", "\x1B\b\t\\", true},
      {"\\0H", std::string("\0H", 2), true},
      {"\\x41\\xff\\x0d", "A\xFF\r", true},
      {"", "", true},
      {"\\", "", false},
      {"\\q", "", false},
      {"\\x4", "", false},
      {"\\xG0", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = host::decodeKeys(c.text);
    EXPECT_EQ(d.error.empty(), c.good);
    if (c.good) {
      EXPECT_EQ(d.bytes, c.bytes);
    }
  }
}

// Without options the terminal is chosen only when both input and output are one; otherwise the
// run is quietly headless. Asking for the terminal outright turns the same lack, or a clash with
// --keys, into an error.
TEST(InstallUi, Choice) {
  struct Case {
    std::vector<std::string> args;
    bool stdinTty, stdoutTty;
    bool terminal, error;
  } cases[] = {
      {{}, true, true, true, false},
      {{}, true, false, false, false},
      {{"--keys=y"}, true, true, false, false},
      {{"--screens=s.txt"}, true, true, false, false},
      {{"--ui=headless"}, true, true, false, false},
      {{"--ui=terminal"}, true, true, true, false},
      {{"--ui=terminal"}, false, true, false, true},
      {{"--ui=terminal", "--keys=y"}, true, true, false, true},
  };
  for (const Case& c : cases) {
    auto parsed = host::parseOptions(host::Program::Install, c.args);
    // The parser takes all rows, so an error below can only come from chooseUi.
    ASSERT_EQ(parsed.error, "");
    auto ui = host::chooseUi(parsed.options, c.stdinTty, c.stdoutTty);
    EXPECT_EQ(ui.terminal, c.terminal);
    EXPECT_EQ(!ui.error.empty(), c.error);
  }
}

TEST(InstallDrives, MapsFoldersAndFreeSpace) {
  testing_support::TempDir dir;
  testing_support::FakeHost fake;
  machine::DosFiles files(fake);
  // The letter is lower case in one option and upper case in the other; both must reach the same
  // drive E.
  auto parsed = host::parseOptions(host::Program::Install, {"--drive=e:" + dir.path(), "--free=E:1048576"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(host::applyDrives(parsed.options, files), "");
  EXPECT_TRUE(files.driveMapped('E'));
  auto space = files.freeSpace('E');
  ASSERT_TRUE(space.ok());
  // Free space is reported as clusters, so the product is checked: any cluster size will do if it
  // gives back exactly 1048576 bytes.
  EXPECT_EQ(uint32_t(space.value.freeClusters) * space.value.sectorsPerCluster * space.value.bytesPerSector, 1048576u);

  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--drive=F:" + dir.path() + "/missing"}, "--drive=F:" + dir.path() + "/missing: not a directory"},
      {{"--free=G:100"}, "--free names drive G:, which is not mapped"},
      // The later of two never silently wins, whatever the case of the letters.
      {{"--drive=H:" + dir.path(), "--drive=h:/"}, "--drive maps H: twice"},
      {{"--drive=H:" + dir.path(), "--free=H:100", "--free=h:200"}, "--free gives drive H: twice"},
  };
  for (const Case& c : cases) {
    auto p = host::parseOptions(host::Program::Install, c.args);
    ASSERT_EQ(p.error, "");
    // A new DosFiles for each row keeps a drive mapped by one row from colliding with the next, as
    // two rows name H.
    machine::DosFiles fresh(fake);
    EXPECT_EQ(host::applyDrives(p.options, fresh), c.error) << c.args[0];
    // The last two rows first give H a folder that exists, so this shows that a refused set of
    // options leaves even its good drive unmapped.
    EXPECT_FALSE(fresh.driveMapped('H'));
  }
}

struct CollectKeys : machine::InputSink {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  void deliver(const machine::InputEvent& e) override { keys.push_back({e.ascii, e.scan}); }
};

TEST(HeadlessInstallHost, OneKeyPerPollThenTheRunEnds) {
  testing_support::TempDir dir;
  // Four bytes but three keys: a zero byte and the byte after it make one key with ASCII 0 and
  // scan code 'H'. The length is given because of that zero.
  host::HeadlessInstallHost h(std::string("a\0Hb", 4));
  ASSERT_EQ(h.openScreens(dir.path() + "/s.txt"), "");
  CollectKeys sink;
  testing_support::TestScreen screen;
  // One turn more than there are keys; the fourth must deliver nothing.
  for (int i = 0; i < 4; ++i) {
    h.keyRead(screen);
    h.pollInput(sink, 0);
  }
  EXPECT_EQ(sink.keys, (std::vector<std::pair<uint8_t, uint8_t>>{{'a', 0}, {0, 'H'}, {'b', 0}}));
  // Finding no key does not end the run yet; the break comes up only after the idle call that
  // follows.
  EXPECT_EQ(h.pendingBreak(), machine::BreakKind::None);
  h.idle(0);
  EXPECT_TRUE(h.keysRanOut());
  EXPECT_EQ(h.pendingBreak(), machine::BreakKind::IdleLimit);
  EXPECT_EQ(h.pendingBreak(), machine::BreakKind::None);  // once
  EXPECT_EQ(h.failure(), "");
  EXPECT_NE(host::HeadlessInstallHost("").openScreens(dir.path() + "/none/s.txt"), "");
}

// A cell holds the character in its low byte and the attribute in its high byte, so 0x1F20 is a
// blank in attribute 1F.
TEST(TextDump, Format) {
  testing_support::TestScreen screen;
  auto* cells = const_cast<uint16_t*>(screen.cells());
  for (int i = 0; i < 80 * 25; ++i) cells[i] = 0x1F20;
  cells[0] = 0x1FC9;
  cells[1] = 0x4F41;
  // Character 0 must be dumped as a blank: it is the last of the 78 blanks expected in the first
  // row.
  cells[79] = 0x0000;
  std::string dump = host::textDump(screen, 7);
  std::vector<std::string> lines;
  // The walk relies on every line ending in a newline, the last one included.
  for (size_t at = 0, end; at < dump.size(); at = end + 1) {
    end = dump.find('\n', at);
    lines.push_back(dump.substr(at, end - at));
  }
  // One heading, 25 rows of characters, then 25 rows of attributes: the attributes of the top row
  // are therefore at index 1 + 25 = 26.
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "=== read 7 mode 3 ===");
  EXPECT_EQ(lines[1], "\u2554A" + std::string(78, ' '));
  EXPECT_EQ(lines[26].substr(0, 6), "1F4F1F");
  // Two hex digits for each of 80 cells, so cell 79 starts at 79 * 2 = 158.
  EXPECT_EQ(lines[26].size(), 160u);
  EXPECT_EQ(lines[26].substr(158), "00");
}

TEST(CodePage437, Table) {
  EXPECT_EQ(host::unicodeOf437(0xC9), U'\u2554');
  EXPECT_EQ(host::unicodeOf437(0xCD), U'\u2550');
  EXPECT_EQ(host::unicodeOf437(0xB0), U'\u2591');
  // Codes that are control characters in ASCII, here 01 and 7F, give the glyphs the PC draws for
  // them.
  EXPECT_EQ(host::unicodeOf437(0x01), U'\u263A');
  EXPECT_EQ(host::unicodeOf437(0x7F), U'\u2302');
  EXPECT_EQ(host::unicodeOf437('A'), U'A');
  // The way back must give the same code, which also proves that no two codes from 1 to 255 share
  // a Unicode character. Code 0 is left out.
  for (unsigned ch = 1; ch < 256; ++ch) EXPECT_EQ(host::cp437Of(host::unicodeOf437(uint8_t(ch))), ch) << ch;
  EXPECT_FALSE(host::cp437Of(U'\u4E00'));
  std::string utf8;
  host::appendUtf8(utf8, U'\u2554');
  EXPECT_EQ(utf8, "\u2554");
}

TEST(TerminalKeys, CursesKeysAreThePcKeys) {
  uint8_t ascii, scan;
  // Enter may arrive as a line feed, while the PC key gives a carriage return; likewise 7F becomes
  // the PC's backspace, 8.
  ASSERT_TRUE(host::pcKeyOfCharacter(U'\n', ascii));
  EXPECT_EQ(ascii, 13);
  ASSERT_TRUE(host::pcKeyOfCharacter(0x7F, ascii));
  EXPECT_EQ(ascii, 8);
  ASSERT_TRUE(host::pcKeyOfCharacter(U'\u00E9', ascii));
  EXPECT_EQ(ascii, 0x82);
  EXPECT_FALSE(host::pcKeyOfCharacter(U'\u4E00', ascii));
  // Control codes such as Ctrl+C pass unchanged.
  ASSERT_TRUE(host::pcKeyOfCharacter(3, ascii));
  EXPECT_EQ(ascii, 3);
  // Keys without a character give ASCII 0 and a scan code; Backspace and Enter give a character
  // and scan code 0.
  struct Case {
    int code;
    uint8_t ascii, scan;
  } cases[] = {{KEY_UP, 0, 0x48},    {KEY_LEFT, 0, 0x4B}, {KEY_HOME, 0, 0x47}, {KEY_DC, 0, 0x53},
               {KEY_F(1), 0, 0x3B},  {KEY_F(10), 0, 0x44}, {KEY_BACKSPACE, 8, 0}, {KEY_ENTER, 13, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(host::pcKeyOfCurses(c.code, ascii, scan)) << c.code;
    EXPECT_EQ(ascii, c.ascii);
    EXPECT_EQ(scan, c.scan);
  }
  EXPECT_FALSE(host::pcKeyOfCurses(KEY_MOUSE, ascii, scan));
}

}  // namespace

// At width 16, "this one is" has 11 characters and the next word would make 18, so the line breaks
// there. A text of exactly the width stays whole, and an empty one gives no line at all.
TEST(TerminalNotice, WrapsAtBlanksToTheTerminalWidth) {
  struct Case {
    std::string text;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"this one is 60x20. Enlarge it", 16, {"this one is", "60x20. Enlarge", "it"}},
      {"fits as it is", 13, {"fits as it is"}},
      {"ab  cd", 3, {"ab", "cd"}},                     // a blank at the line's end, blanks dropped
      {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},  // a word longer than a line is cut
      {"", 5, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::wrapAtBlanks(c.text, c.width), c.lines) << c.text;
}
