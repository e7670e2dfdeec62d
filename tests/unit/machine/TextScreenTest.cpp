// The text screen through the video BIOS, and the DOS console shown on it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/Machine.h"
#include "tests/support/FakeHost.h"

using namespace machine;

namespace {

// Each test gets a new machine whose console draws into display memory. The members are
// initialised in the order declared, so host and config must stay above pc, which is built from
// them.
struct TextScreen : ::testing::Test {
  testing_support::FakeHost host;
  MachineConfig config = [] {
    MachineConfig c;
    c.screenConsole = true;
    return c;
  }();
  Machine pc{host, config};

  // The registers are taken by value and the changed copy is returned. A caller can therefore set
  // up one block and use it for several calls, changing only CX in between.
  Registers bios(uint8_t ah, Registers r = {}) {
    r.setAH(ah);
    pc.videoBios.call(r);
    return r;
  }
  void at(uint8_t column, uint8_t row) {
    Registers r;
    r.setDL(column);
    r.setDH(row);
    bios(0x02, r);
  }
  // A cell holds the character in its low byte and the attribute in its high byte: 0720h is a
  // space in attribute 07h.
  uint16_t cell(int column, int row) const { return pc.vga.cells()[row * 80 + column]; }
  // The conversion to char drops the attribute and keeps the character.
  std::string row(int r) const {
    std::string text;
    for (int c = 0; c < 80; ++c) text += char(cell(c, r));
    return text;
  }
  // Handle 1 is standard output, so the text takes the path of a file write rather than a BIOS
  // call.
  void print(std::string_view text) {
    pc.files.write(1, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
};

TEST_F(TextScreen, ModeQueryAndSet) {
  Registers r = bios(0x0F);
  EXPECT_EQ(r.AL(), 3);
  EXPECT_EQ(r.AH(), 80);
  EXPECT_EQ(r.BH(), 0);
  // Moves the cursor away from the corner first; otherwise its return to cell 0 would prove
  // nothing about the mode set.
  at(10, 5);
  Registers set;
  set.setAL(3);
  bios(0x00, set);
  EXPECT_EQ(cell(0, 0), 0x0720);
  EXPECT_EQ(pc.vga.cursorCell(), 0);
  EXPECT_EQ(pc.vga.textMode(), 3);
}

TEST_F(TextScreen, CursorAndCharacterWrites) {
  at(78, 3);
  Registers r = bios(0x03);
  EXPECT_EQ(r.DL(), 78);
  EXPECT_EQ(r.DH(), 3);
  EXPECT_EQ(pc.vga.cursorCell(), 3 * 80 + 78);
  Registers w;
  w.setAL('x');
  w.setBL(0x4F);
  w.CX = 3;  // runs on into the next row, as display memory does
  bios(0x09, w);
  EXPECT_EQ(cell(78, 3), 0x4F78);
  EXPECT_EQ(cell(79, 3), 0x4F78);
  EXPECT_EQ(cell(0, 4), 0x4F78);
  EXPECT_EQ(cell(1, 4), 0x0720);
  EXPECT_EQ(pc.vga.cursorCell(), 3 * 80 + 78);  // the cursor stays
  // This is cell 1999, the last of the 80 by 25 page, so only one of the 500 characters has a
  // place.
  at(79, 24);
  w.CX = 500;  // nothing past the page's end
  bios(0x09, w);
  EXPECT_EQ(cell(79, 24), 0x4F78);
}

TEST_F(TextScreen, ConsoleOutputIsShownAtTheCursor) {
  Registers w;
  w.setAL(' ');
  w.setBL(0x1F);
  w.CX = 80;
  at(0, 2);
  bios(0x09, w);
  at(5, 2);
  // From column 5, C replaces the b after the backspace. The return puts > in column 0, and the
  // line feed goes down a row but keeps column 1, where ! lands. The bell moves nothing, so the
  // cursor ends in column 2.
  print("ab\bC\r>\n!\a");
  EXPECT_EQ(row(2).substr(0, 8), ">    aC ");
  EXPECT_EQ(cell(5, 2), 0x1F61);  // the cell keeps its attribute
  EXPECT_EQ(row(3).substr(0, 3), " ! ");
  EXPECT_EQ(pc.vga.cursorCell(), 3 * 80 + 2);
  EXPECT_EQ(host.out, "");
  // The last words keep the bytes as printed, control characters included, not what remained
  // visible.
  EXPECT_EQ(pc.console.lastWords(), "ab\bC\r>\n!\a");
}

TEST_F(TextScreen, ConsoleWrapsAndScrolls) {
  at(0, 0);
  print("top");
  // Only two columns are left on the bottom row. x and y fill them, then z needs a new row: the
  // screen scrolls, xy moves up to row 23 and z starts row 24.
  at(78, 24);
  print("xyz");
  EXPECT_EQ(row(23).substr(78, 2), "xy");
  EXPECT_EQ(row(24).substr(0, 2), "z ");
  EXPECT_EQ(row(0).substr(0, 3), "   ");  // "top" scrolled off
  EXPECT_EQ(pc.vga.cursorCell(), 24 * 80 + 1);
}

TEST_F(TextScreen, LastWordsStartAfreshAtEachBiosDrawing) {
  print("before");
  Registers w;
  w.setAL('#');
  w.CX = 1;
  // Drawing through the BIOS drops what was collected so far, so "before" must not show up below;
  // the mode set further down does the same.
  bios(0x09, w);
  print("after\r\n");
  EXPECT_EQ(pc.console.lastWords(), "after\r\n");
  Registers set;
  set.setAL(3);
  bios(0x00, set);
  EXPECT_EQ(pc.console.lastWords(), "");
}

TEST(Console, WithoutTheScreenOutputGoesToTheHost) {
  testing_support::FakeHost host;
  Machine pc(host, MachineConfig{});
  const uint8_t text[] = {'h', 'i'};
  // The file write and the DOS character call must end up in the same host output, in the order
  // made.
  pc.files.write(1, text);
  pc.dos.writeCharacter('!');
  EXPECT_EQ(host.out, "hi!");
  EXPECT_EQ(pc.vga.cells()[0], 0x0720);
}

// INT 21h AH=09h: the text up to its '$', at most 64 KB of it, its
// addresses wrapping at 1 MiB.
TEST(Console, PrintStringEndsAtTheDollarOr64KbOn) {
  struct Case {
    const char* what;
    uint32_t at;
    std::string text;  // written from `at` on (wrapping) over memory full of 'q'
    size_t printed;
    std::string starts;
  } cases[] = {
      {"up to the dollar", 0x20000, "hello$world", 5, "hello"},
      {"an empty string", 0x20000, "$", 0, ""},
      {"across the end of memory", Memory::SIZE - 3, "abcdef$", 6, "abcdef"},
      {"no dollar in 64 KB", 0x30000, "x", 0x10000, "x"},
      {"no dollar, wrapping", Memory::SIZE - 2, "yz", 0x10000, "yz"},
  };
  for (const Case& c : cases) {
    testing_support::FakeHost host;
    Machine pc(host, MachineConfig{});
    uint8_t* mem = pc.memory.data();
    std::memset(mem, 'q', Memory::SIZE);
    // Written after the fill, so that every byte the text does not cover is a q and no stray
    // dollar can end the print early.
    for (size_t i = 0; i < c.text.size(); ++i) mem[(c.at + i) & Memory::MASK] = uint8_t(c.text[i]);
    // The smallest offset with the matching segment: FFFFDh becomes FFFF:000D.
    pc.dos.printString(FarPtr{uint16_t(c.at & 15), uint16_t(c.at >> 4)});
    EXPECT_EQ(host.out.size(), c.printed) << c.what;
    EXPECT_EQ(host.out.substr(0, c.starts.size()), c.starts) << c.what;
    EXPECT_EQ(host.out.find('$'), std::string::npos) << c.what;
    // With no dollar the print stops after 64 KB, and the last byte must come from the filler, far
    // behind the text.
    if (c.printed == 0x10000) {
      EXPECT_EQ(host.out.back(), 'q') << c.what;
    }
  }
}

// INT 21h AH=40h to standard output: CX bytes from DS:DX, the offset
// wrapping inside the segment and the address at 1 MiB.
TEST(Console, WrittenBytesWrapInsideTheirSegment) {
  struct Case {
    // 2000:FFFE goes on at 2000:0000, not at 30000h. FFFF:000D passes 1 MiB after three bytes and
    // goes on at 0. FFF0:FFFF does both: its first byte is at FEFFh, the next at FFF00h, and from
    // offset 100h on it reads from 0.
    uint16_t seg, off, count;
  } cases[] = {{0x2000, 0x0100, 5}, {0x2000, 0xFFFE, 5}, {0xFFFF, 0x000D, 5}, {0xFFF0, 0xFFFF, 0x300}, {0x2000, 0, 0}};
  for (const Case& c : cases) {
    testing_support::FakeHost host;
    Machine pc(host, MachineConfig{});
    std::string expected;
    for (uint16_t i = 0; i < c.count; ++i) {
      uint32_t lin = linearOf(c.seg, uint16_t(c.off + i)) & Memory::MASK;
      if (lin < 0x400) continue;  // the interrupt table stays as it is
      pc.memory.write8(lin, uint8_t('a' + i % 26));
    }
    // Read back only after all the writes, so the places skipped above count with the bytes they
    // really hold.
    for (uint16_t i = 0; i < c.count; ++i) expected += char(pc.memory.read8(linearOf(c.seg, uint16_t(c.off + i))));
    Registers r;
    r.setAH(0x40);
    r.BX = 1;
    r.CX = c.count;
    r.DS = c.seg;
    r.DX = c.off;
    pc.dos.call(r);
    EXPECT_FALSE(r.carry) << std::hex << c.seg << ":" << c.off;
    // AX returns the number of bytes written, zero included.
    EXPECT_EQ(r.AX, c.count) << std::hex << c.seg << ":" << c.off;
    EXPECT_EQ(host.out, expected) << std::hex << c.seg << ":" << c.off;
  }
}

TEST(Console, MonochromeScreen) {
  testing_support::FakeHost host;
  MachineConfig config;
  config.mono = true;
  config.screenConsole = true;
  Machine pc(host, config);
  Registers r;
  r.setAH(0x0F);
  pc.videoBios.call(r);
  EXPECT_EQ(r.AL(), 7);
  pc.dos.writeCharacter('M');
  // 4Dh is the M and 07h its attribute; mono has to select mode 7 without a mode set by the
  // program.
  EXPECT_EQ(pc.vga.cells()[0], 0x074D);
  EXPECT_EQ(pc.vga.textMode(), 7);
}

TEST(Console, KeyReadsWithoutEchoAndCtrlC) {
  struct Case {
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    // Built with an explicit length because a zero byte would end the literal. A key with ASCII 0
    // takes two reads, the zero and then its scan code, so three keys can give four bytes. "\x03"
    // and "b" stay apart since b would count as another hex digit.
    std::string read;
    BreakKind end;
  } cases[] = {
      {{{'a', 0}, {0, 0x48}, {'b', 0}}, std::string("a\0Hb", 4), BreakKind::None},
      {{{'a', 0}, {3, 0}, {'b', 0}}, "a", BreakKind::Interrupt},
      {{{0, 3}, {'b', 0}}, std::string("\0\x03" "b", 3), BreakKind::None},  // a scan code 3 is no Ctrl-C
  };
  for (const Case& c : cases) {
    testing_support::FakeHost host;
    MachineConfig config;
    config.screenConsole = true;
    Machine pc(host, config);
    for (auto [ascii, scan] : c.keys) host.key(ascii, scan);
    // Lives outside the program, so what was read before a Ctrl-C survives the program's end.
    std::string read;
    ProcessEnd end = pc.run("C:\\T.EXE", "", 0x100, [&](const Process&) {
      size_t bytes = c.read.size();
      // Where a break is expected, one more read is made. It must end the program instead of
      // returning, or its byte would be appended and the comparison fail.
      for (size_t i = 0; i < bytes + (c.end == BreakKind::None ? 0 : 1); ++i) read += char(pc.dos.readCharacter());
    });
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(end.breakKind, c.end);
    EXPECT_EQ(pc.vga.cells()[0], 0x0720);  // nothing echoed
  }
}

}  // namespace
