/*
 * Checks the parser that turns a text script into timed key and mouse events. Two tables drive
 * most of it: each row is parsed alone and must give either exactly one event or an error with no
 * events. The caller passes the label that opens error messages and the separator between items, a
 * newline for script lines or a semicolon for command-line text, and the last two tests cover
 * scripts of several items.
 */
#include <gtest/gtest.h>

#include "host/lib/InputScript.h"

namespace {

using host::parseInputScript;
using host::ScriptedEvent;
using machine::InputEvent;
using When = ScriptedEvent::When;

// One script item and the event it must give. value is milliseconds for AtMillis and a frame
// number for AfterFrame. An ordinary key sets ascii and leaves scan 0, while an extended key has
// ascii 0 and its code in scan. In buttons, left is 1 and right is 2, so both is 3.
struct GoodItem {
  const char* text;
  When when;
  int64_t value;
  InputEvent::Kind kind;
  uint8_t ascii, scan;
  int16_t x, y;
  uint8_t buttons;
};

TEST(InputScript, EachEventFormReadsAsTheConsoleGivesIt) {
  // Key names ignore case, as PgDn and F10 show, but single letters keep it, so q and Q are
  // different keys. Function keys count up from scan code 0x3B, which puts F10 at 0x3B + 9 = 0x44.
  // A lone 7 is the character '7', while 0x7 is character code 7. The last two rows show that
  // tabs, repeated blanks, a trailing comment and a carriage return do not matter.
  const GoodItem CASES[] = {
      {"at 0 key esc", When::AtMillis, 0, InputEvent::Kind::Key, 0x1B, 0, 0, 0, 0},
      {"at 1500 key enter", When::AtMillis, 1500, InputEvent::Kind::Key, 0x0D, 0, 0, 0, 0},
      {"frame 3 key space", When::AfterFrame, 3, InputEvent::Kind::Key, 0x20, 0, 0, 0, 0},
      {"frame 1 key backspace", When::AfterFrame, 1, InputEvent::Kind::Key, 0x08, 0, 0, 0, 0},
      {"at 5 key tab", When::AtMillis, 5, InputEvent::Kind::Key, 0x09, 0, 0, 0, 0},
      {"at 5 key 7", When::AtMillis, 5, InputEvent::Kind::Key, '7', 0, 0, 0, 0},
      {"at 5 key q", When::AtMillis, 5, InputEvent::Kind::Key, 'q', 0, 0, 0, 0},
      {"at 5 key Q", When::AtMillis, 5, InputEvent::Kind::Key, 'Q', 0, 0, 0, 0},
      {"at 5 key pgup", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x49, 0, 0, 0},
      {"at 5 key PgDn", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x51, 0, 0, 0},
      {"at 5 key home", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x47, 0, 0, 0},
      {"at 5 key end", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x4F, 0, 0, 0},
      {"at 5 key del", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x53, 0, 0, 0},
      {"at 5 key up", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x48, 0, 0, 0},
      {"at 5 key down", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x50, 0, 0, 0},
      {"at 5 key left", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x4B, 0, 0, 0},
      {"at 5 key right", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x4D, 0, 0, 0},
      {"at 5 key f1", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x3B, 0, 0, 0},
      {"at 5 key F10", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x44, 0, 0, 0},
      {"at 5 key 0x1b", When::AtMillis, 5, InputEvent::Kind::Key, 0x1B, 0, 0, 0, 0},
      {"at 5 key 0xFF", When::AtMillis, 5, InputEvent::Kind::Key, 0xFF, 0, 0, 0, 0},
      {"at 5 key 0x7", When::AtMillis, 5, InputEvent::Kind::Key, 0x07, 0, 0, 0, 0},
      {"at 5 key ext 0x49", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x49, 0, 0, 0},
      {"at 5 key ext 0x00", When::AtMillis, 5, InputEvent::Kind::Key, 0, 0x00, 0, 0, 0},
      {"at 5 mouse 0 0", When::AtMillis, 5, InputEvent::Kind::Mouse, 0, 0, 0, 0, 0},
      {"at 5 mouse 639 479 left", When::AtMillis, 5, InputEvent::Kind::Mouse, 0, 0, 639, 479, 1},
      {"frame 9 mouse 10 20 right", When::AfterFrame, 9, InputEvent::Kind::Mouse, 0, 0, 10, 20, 2},
      {"at 5 mouse 10 20 both", When::AtMillis, 5, InputEvent::Kind::Mouse, 0, 0, 10, 20, 3},
      {"at 5 mouse 10 20 none", When::AtMillis, 5, InputEvent::Kind::Mouse, 0, 0, 10, 20, 0},
      {"  at\t5   key a  # a comment", When::AtMillis, 5, InputEvent::Kind::Key, 'a', 0, 0, 0, 0},
      {"at 5 key a\r", When::AtMillis, 5, InputEvent::Kind::Key, 'a', 0, 0, 0, 0},
  };
  for (const GoodItem& c : CASES) {
    SCOPED_TRACE(c.text);
    auto r = parseInputScript(c.text, "--input line", '\n');
    ASSERT_EQ(r.error, "");
    // Checked with ASSERT because events[0] is read next and would be out of range if nothing was
    // parsed.
    ASSERT_EQ(r.events.size(), 1u);
    const ScriptedEvent& e = r.events[0];
    EXPECT_EQ(e.when, c.when);
    EXPECT_EQ(e.value, c.value);
    EXPECT_EQ(e.event.kind, c.kind);
    EXPECT_EQ(e.event.ascii, c.ascii);
    EXPECT_EQ(e.event.scan, c.scan);
    EXPECT_EQ(e.event.x, c.x);
    EXPECT_EQ(e.event.y, c.y);
    EXPECT_EQ(e.event.buttons, c.buttons);
  }
}

TEST(InputScript, MalformedItemsNameTheirLineAndTheFault) {
  // The text is a std::string and not a literal because one row is built at run time.
  struct Bad {
    std::string text;
    std::string error;
  };
  // Several rows sit just past a limit that the good table reaches: x 640 against 639, y 480
  // against 479, f11 against f10. Frames count from 1, though time may be 0. The twenty-digit time
  // does not fit in 64 bits and must be refused, not wrapped. Code 0x00 is refused as a character
  // because ascii 0 marks an extended key, yet ext 0x00 is valid.
  const Bad CASES[] = {
      {"key esc", "--input line 1: expected 'at MS' or 'frame N', not 'key'"},
      {"\n\nat", "--input line 3: 'at' needs milliseconds"},
      {"at -5 key a", "--input line 1: bad milliseconds '-5'"},
      {"at 1.5 key a", "--input line 1: bad milliseconds '1.5'"},
      {"at 99999999999999999999 key a", "--input line 1: bad milliseconds '99999999999999999999'"},
      {"frame", "--input line 1: 'frame' needs a frame number"},
      {"frame 0 key a", "--input line 1: bad frame number '0' (1 or more)"},
      {"frame x key a", "--input line 1: bad frame number 'x' (1 or more)"},
      {"at 5", "--input line 1: missing the event (key or mouse)"},
      {"at 5 press a", "--input line 1: unknown event 'press' (key or mouse)"},
      {"at 5 key", "--input line 1: 'key' needs a key name"},
      {"at 5 key escape", "--input line 1: unknown key 'escape'"},
      {"at 5 key f11", "--input line 1: unknown key 'f11'"},
      {"at 5 key 0x00", "--input line 1: bad character code '0x00' (0x01 to 0xFF; ext 0xNN for 0 and a scan code)"},
      {"at 5 key 0x100", "--input line 1: bad character code '0x100' (0x01 to 0xFF; ext 0xNN for 0 and a scan code)"},
      {"at 5 key 0xg", "--input line 1: bad character code '0xg' (0x01 to 0xFF; ext 0xNN for 0 and a scan code)"},
      {"at 5 key ext", "--input line 1: 'ext' needs a scan code (0xNN)"},
      {"at 5 key ext 73", "--input line 1: bad scan code '73' (0x00 to 0xFF)"},
      {"at 5 key a b", "--input line 1: unexpected 'b' after the event"},
      {"at 5 mouse 10", "--input line 1: 'mouse' needs X and Y"},
      {"at 5 mouse 640 0", "--input line 1: bad mouse x '640' (0 to 639)"},
      {"at 5 mouse 0 480", "--input line 1: bad mouse y '480' (0 to 479)"},
      {"at 5 mouse 0 -1", "--input line 1: bad mouse y '-1' (0 to 479)"},
      {"at 5 mouse 1 2 middle", "--input line 1: unknown mouse buttons 'middle' (left, right, both or none)"},
      {"at 5 mouse 1 2 left right", "--input line 1: unexpected 'right' after the event"},
      {"\x1b[2J\x7f\xc3\xa9 key a", "--input line 1: expected 'at MS' or 'frame N', not '\\x1B[2J\\x7F\\xC3\\xA9'"},
      {"at 5 key \x07", "--input line 1: unknown key '\\x07'"},
      {"at 5 key " + std::string(1000, 'a'), "--input line 1: unknown key '" + std::string(40, 'a') + "...'"},
  };
  for (const Bad& c : CASES) {
    // The last rows check how bad words are quoted: bytes outside printable ASCII appear as \xNN,
    // one for each byte, so é in UTF-8 becomes \xC3\xA9, and a word of 1000 letters is cut to 40
    // followed by three dots.
    SCOPED_TRACE(c.text);
    auto r = parseInputScript(c.text, "--input line", '\n');
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.events.empty());
  }
}

TEST(InputScript, ItemsKeepTheirOrderAndSkipBlanksAndComments) {
  // Five lines give two events, since the comment line, the empty line and the line of spaces add
  // nothing. The comment after esc is dropped without losing the event before it.
  auto r = parseInputScript("# keys for the menu\n\nat 10 key 1\n   \nframe 2 key esc # leave\n", "--input line", '\n');
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[0].event.ascii, '1');
  EXPECT_EQ(r.events[1].event.ascii, 0x1B);
  EXPECT_EQ(r.events[1].when, When::AfterFrame);
}

TEST(InputScript, CommandLineItemsAreSplitAtSemicolons) {
  // Five pieces give three events: the blank piece and the comment are skipped. The comment ends
  // at the next semicolon and not at the end of the text, otherwise the final esc would be lost.
  auto r = parseInputScript("frame 1 key 9; ;at 20 mouse 5 6 left;# none;frame 2 key esc", "--input-text item", ';');
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_EQ(r.events[2].event.ascii, 0x1B);
  // Items are numbered from 1 by their place in the text, so the valid first item makes the faulty
  // one number 2. The label passed in replaces the one used for script lines.
  EXPECT_EQ(parseInputScript("at 0 key a;at 0 key zz", "--input-text item", ';').error,
            "--input-text item 2: unknown key 'zz'");
}

}  // namespace
