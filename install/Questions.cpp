/*
 * Asks the user yes/no questions and edits the one-line path field, both in the question box. Each
 * loop runs until a valid answer or Enter, and ESC leaves through FatalExit without returning. An
 * alert shown beforehand stays visible until the user has answered.
 */
#include "install/Questions.h"

#include "install/Boxes.h"
#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Screen.h"

namespace install {

namespace {

uint8_t Upper(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 32) : ch; }

bool Typeable(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || ch == '\\' || ch == ':'; }

}  // namespace

uint8_t ReadAnswerKey(Installer& in) {
  uint8_t key = ReadKey(in);
  // The scan code has to be consumed here, or the next read would take it for a key of its own.
  if (key == KEY_EXTENDED) ReadKey(in);
  return key;
}

bool AskYesNo(Installer& in) {
  EraseQuestionBox(in);
  PlaceBox(in, in.QuestionBox, QUESTION_ROW, ATTR_QUESTION);
  bool yes;
  for (;;) {
    uint8_t key = ReadAnswerKey(in);
    if (key == KEY_ESC) FatalExit(in, ExitStatus::Escape);
    if (Upper(key) == 'Y' || Upper(key) == 'N') {
      yes = Upper(key) == 'Y';
      break;
    }
  }
  EraseAlertBox(in);
  EraseQuestionBox(in);
  return yes;
}

void EditLine(Installer& in, uint8_t width, std::string_view initial) {
  Line& text = in.EditBuffer;
  text.assign(initial);
  PlaceFieldBox(in, in.QuestionBox, QUESTION_ROW, ATTR_QUESTION, width);
  // The field on standard output: the text, the rest of the field as "_",
  // and the cursor back to just after the text.
  std::string field(text.view());
  if (text.size() < width) {
    field.append(width - text.size(), '_');
    field.append(width - text.size(), char(KEY_BACKSPACE));
  }
  WriteStandardOutput(in, field);
  for (;;) {
    uint8_t key = ReadKey(in);
    if (key == KEY_ESC) FatalExit(in, ExitStatus::Escape);
    if (key == KEY_BACKSPACE) {
      if (!text.empty()) {
        text.pop_back();
        // Steps back, covers the old character with "_" and steps back again, so the cursor stays
        // just after the text.
        WriteConsole(in, KEY_BACKSPACE);
        WriteConsole(in, '_');
        WriteConsole(in, KEY_BACKSPACE);
      }
      continue;
    }
    if (key == KEY_ENTER) break;
    // Folding to upper case comes first, so lower-case letters pass the Typeable check.
    key = Upper(key);
    if (text.size() < width && Typeable(key)) {
      WriteConsole(in, key);
      text.push_back(char(key));
    } else {
      WriteConsole(in, KEY_BELL);
    }
    // An extended key has already beeped as untypeable; its scan code is dropped before it can
    // enter the text as a letter.
    if (key == KEY_EXTENDED) ReadKey(in);
  }
  EraseAlertBox(in);
  EraseQuestionBox(in);
}

}  // namespace install
