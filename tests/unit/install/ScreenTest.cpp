// The installer's screen: box geometry and placement, the monochrome mode,
// the yes/no keys and the destination field's key rules.
#include <gtest/gtest.h>

#include "install/Boxes.h"
#include "install/Messages.h"
#include "install/Screen.h"
#include "machine/Machine.h"
#include "tests/support/FakeHost.h"
#include "tests/support/InstallHarness.h"
#include "tests/unit/install/WorkedDirective.h"

namespace {

using testing_support::DirectiveWith;
using testing_support::InstallHarness;

// The installer's screen operations on a machine of their own.
struct ScreenFixture : ::testing::Test {
  testing_support::FakeHost host;
  machine::Machine pc{host, machine::MachineConfig{}};
  install::Installer in{pc, machine::Process{}};

  uint16_t cell(int column, int row) const { return pc.vga.cells()[row * 80 + column]; }
  uint8_t character(int column, int row) const { return uint8_t(cell(column, row)); }
  uint8_t attribute(int column, int row) const { return uint8_t(cell(column, row) >> 8); }
  std::pair<int, int> cursor() {
    uint8_t column = 0, row = 0;
    pc.videoBios.cursor(in.ActivePage, column, row);
    return {column, row};
  }
  // The columns of a row that hold the attribute.
  std::pair<int, int> span(int row, uint8_t attr) const {
    int first = -1, last = -1;
    for (int c = 0; c < 80; ++c)
      if (attribute(c, row) == attr) {
        if (first < 0) first = c;
        last = c;
      }
    return {first, last};
  }
};

TEST_F(ScreenFixture, BoxesAreCentredAndCutAt72) {
  struct Case {
    size_t length;
    int frameLeft, frameRight;  // the frame's outer columns
    int shownLength;
  } cases[] = {{100, 2, 75, 72}, {72, 2, 75, 72}, {10, 33, 44, 10}, {11, 33, 45, 11}, {0, 38, 39, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    install::SetVideoMode(in, 3);
    std::string text(c.length, 'm');
    install::SetMessage(in, {text});
    install::PlaceBox(in, in.InfoBox, install::INFO_ROW, install::ATTR_INFO);
    EXPECT_EQ(span(11, install::ATTR_INFO), std::make_pair(c.frameLeft, c.frameRight));
    EXPECT_EQ(character(c.frameLeft, 10), 0xC9);
    EXPECT_EQ(character(c.frameRight, 10), 0xBB);
    EXPECT_EQ(character(c.frameLeft, 11), 0xBA);
    EXPECT_EQ(character(c.frameRight, 12), 0xBC);
    int shown = 0;
    for (int col = c.frameLeft + 1; col < c.frameRight; ++col) shown += character(col, 11) == 'm';
    EXPECT_EQ(shown, c.shownLength);
    // The shadow: two columns right of rows 11 and 12, and row 13 from the interior's left.
    EXPECT_EQ(attribute(c.frameRight + 1, 11), 0x00);
    EXPECT_EQ(attribute(c.frameRight + 2, 12), 0x00);
    EXPECT_EQ(attribute(c.frameRight + 3, 12), 0x07);
    EXPECT_EQ(span(13, 0x00), std::make_pair(c.frameLeft + 1, c.frameRight + 2));
    EXPECT_EQ(attribute(c.frameRight + 1, 10), 0x07);  // none beside the top border
    // Erased in the screen's attribute over exactly those cells.
    install::EraseInfoBox(in);
    EXPECT_EQ(span(11, 0x1F), std::make_pair(c.frameLeft, c.frameRight + 2));
    EXPECT_EQ(span(10, 0x1F), std::make_pair(c.frameLeft, c.frameRight));
    EXPECT_EQ(span(13, 0x1F), std::make_pair(c.frameLeft + 1, c.frameRight + 2));
  }
}

TEST_F(ScreenFixture, TenCharactersHaveTheirInteriorAt34To43) {
  install::SetMessage(in, {"0123456789"});
  install::PlaceBox(in, in.AlertBox, install::ALERT_ROW, install::ATTR_ALERT);
  EXPECT_EQ(character(34, 21), '0');
  EXPECT_EQ(character(43, 21), '9');
  EXPECT_EQ(in.AlertBox.left, 34);
  EXPECT_EQ(in.AlertBox.right, 44);
}

TEST_F(ScreenFixture, WriteTextSkipsWhatItCannotShowAndStopsAtTheEdge) {
  install::SetMessage(in, {"a\nb\x01\xC9" "c" + std::string(100, 'z')});
  install::WriteText(in, 75, 3, 0x1F);
  EXPECT_EQ(character(75, 3), 'a');
  EXPECT_EQ(character(76, 3), 'b');
  EXPECT_EQ(character(77, 3), 'c');
  EXPECT_EQ(character(79, 3), 'z');
  EXPECT_EQ(character(0, 4), ' ');
  EXPECT_EQ(cursor(), std::make_pair(80, 3));  // just past the last character, as PutChars leaves it
  // A text with nothing to show leaves the cursor where it was.
  install::SetCursor(in, 5, 6);
  install::SetMessage(in, {"\n\x01"});
  install::WriteText(in, 20, 3, 0x1F);
  EXPECT_EQ(cursor(), std::make_pair(5, 6));
  install::SetMessage(in, {"ok\n"});
  install::WriteText(in, 20, 3, 0x1F);
  EXPECT_EQ(cursor(), std::make_pair(22, 3));
}

TEST_F(ScreenFixture, WorkPanel) {
  install::DrawWorkPanel(in);
  EXPECT_EQ(span(8, 0x3F), std::make_pair(2, 76));
  EXPECT_EQ(character(2, 7), 0xC9);
  EXPECT_EQ(character(76, 12), 0xBC);
  EXPECT_EQ(span(13, 0x00), std::make_pair(3, 78));
  EXPECT_EQ(cursor(), std::make_pair(3, 8));  // left at the interior's first cell
  install::EraseShadowBox(in, 3, 8, 76, 11, install::ATTR_FRAME);
  EXPECT_EQ(span(13, 0x00), std::make_pair(-1, -1));
  EXPECT_EQ(cursor(), std::make_pair(3 + 76 - 3 + 3, 13));  // just past the shadow's row
}

TEST(InstallerScreen, MonochromeDrawsEverythingInAttribute7) {
  InstallHarness h;
  install_tests::WriteWorkedSource(h);
  InstallHarness::Settings mono;
  mono.mono = true;
  auto run = h.run("\ry", mono);
  ASSERT_GE(run.screens.size(), 3u);
  for (const auto& screen : run.screens) {
    EXPECT_EQ(screen.mode, 7);
    for (uint16_t cell : screen.cells) ASSERT_EQ(cell >> 8, 0x07);
  }
  EXPECT_TRUE(run.screens[2].shows("OK to proceed? (y/n):"));
  EXPECT_EQ(run.screens[0].row(0)[0], '\xC9');
}

TEST(InstallerScreen, YesNoTakesOnlyYAndN) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "D:\\NEW", {":END"}));
  // At "create it?": other letters, Enter, an arrow key (its second byte is no answer) and digits do nothing.
  auto run = h.run(std::string("\rqj\r\0H7", 7) + "Y");
  ASSERT_TRUE(run.keysRanOut());
  EXPECT_TRUE(h.destIsDirectory("NEW"));
  EXPECT_TRUE(run.screens.back().shows("OK to proceed?"));
}

TEST(InstallerScreen, DestinationFieldKeyRules) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "", {":END"}));
  struct Case {
    const char* name;
    std::string keys;
    std::string field;  // the field after the keys
    int bells;
  } cases[] = {
      {"lower case is folded", "dc:\\x", "DC:\\X", 0},
      {"digits, dots and blanks beep", "D1. _", "D", 4},
      {"an arrow beeps once, its second byte dropped", std::string("D\0KE", 4), "DE", 1},
      {"backspace at the start is silent", "\b\bAB\bC", "AC", 0},
      {"the 41st letter beeps", std::string(41, 'Q'), std::string(40, 'Q'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = h.run(c.keys);
    ASSERT_TRUE(run.keysRanOut());
    const auto& last = run.screens.back();
    std::string underscores(40 - c.field.size(), '_');
    EXPECT_EQ(last.row(16).substr(19, 40), c.field + underscores);
    EXPECT_EQ(last.cursor, 16 * 80 + 19 + int(c.field.size() < 40 ? c.field.size() : 40));
    EXPECT_EQ(run.bells, c.bells);
  }
}

TEST(InstallerScreen, EnterTakesTheFieldAsTyped) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "D:\\OLD", {":END"}));
  auto run = h.run("\b\b\bNEW\ryy");
  ASSERT_TRUE(run.keysRanOut());
  EXPECT_TRUE(h.destIsDirectory("NEW"));
  EXPECT_TRUE(run.showed("To D:\\NEW"));
}

}  // namespace
