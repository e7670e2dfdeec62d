/*
 * Carries out the command lines of the directive file one at a time until the end keyword.
 * RunCommands reads a line, classifies it and calls a handler, which reads its operand lines from
 * the same stream; a handler that took one line too many or too few would make the loop read
 * operands as commands. A query leaves the accepted key in QueryAnswer, and an option block runs
 * when its own key equals that answer. InOption is true while such a block is being carried out.
 */
#include "install/Commands.h"

#include "install/Boxes.h"
#include "install/Copy.h"
#include "install/Destination.h"
#include "install/Directive.h"
#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Questions.h"
#include "install/Screen.h"
#include "install/TextFile.h"
#include "install/Texts.h"

namespace install {

namespace {

enum class Command {
  End, Name, Space, Default, FileCommand, MakeDir, Copy, Rename, Create, Query, Option, EndOption, Comment, Unknown
};

// The whole line must equal a keyword, case included. A comment is known by its first character
// alone, and an empty line counts as Unknown, which raises an alert.
Command Classify(std::string_view line) {
  static constexpr struct {
    const char* keyword;
    Command command;
  } KEYWORDS[] = {
      {KEY_END, Command::End},         {KEY_NAME, Command::Name},      {KEY_SPACE, Command::Space},
      {KEY_DEFAULT, Command::Default}, {KEY_WRITE, Command::FileCommand}, {KEY_CLOSE, Command::FileCommand},
      {KEY_MKDIR, Command::MakeDir},   {KEY_COPY, Command::Copy},      {KEY_RENAME, Command::Rename},
      {KEY_CREATE, Command::Create},   {KEY_QUERY, Command::Query},    {KEY_OPTION, Command::Option},
      {KEY_ENDOP, Command::EndOption},
  };
  for (const auto& k : KEYWORDS)
    if (line == k.keyword) return k.command;
  if (!line.empty() && line[0] == ';') return Command::Comment;
  return Command::Unknown;
}

// A misplaced command: its alert, and the line after it taken for its operand.
void Misplaced(Installer& in, const char* text) {
  Alert(in, {text});
  EraseAlertBox(in);
  ReadDirective(in);
}

void SkipBlock(Installer& in) {
  // Skipped lines are not classified: the first end-of-option line ends the skip. Without one the
  // reading runs into the end of the file, which ReadDirective makes fatal.
  do ReadDirective(in);
  while (in.DirectiveLine.view() != KEY_ENDOP);
}

}  // namespace

uint8_t AskQuery(Installer& in) {
  ReadDirective(in);
  Message question;
  // Copied, because reading the answers overwrites DirectiveLine.
  question.assign(in.DirectiveLine);
  ReadDirective(in);
  Line answers = in.DirectiveLine;
  EraseQuestionBox(in);
  in.MessageBuffer = question;
  PlaceBox(in, in.QuestionBox, QUESTION_ROW, ATTR_QUESTION);
  uint8_t key;
  for (;;) {
    key = ReadAnswerKey(in);
    // 'y' (121) becomes 'Y' (89) before the search, so the answers line must hold capitals.
    if (key >= 'a' && key <= 'z') key = uint8_t(key - 32);
    if (key == KEY_ESC) FatalExit(in, ExitStatus::Escape);
    // A key that is not listed is ignored and the next one read.
    if (key != KEY_EXTENDED && answers.view().find(char(key)) != std::string_view::npos) break;
  }
  EraseAlertBox(in);
  EraseQuestionBox(in);
  return key;
}

uint8_t ReadOptionKey(Installer& in) {
  ReadDirective(in);
  // An empty line ends the run as well, so there is a character to return below.
  if (in.DirectiveLine.size() != 1) {
    Alert(in, {TEXT_ILLEGAL_OPTION});
    FatalExit(in, ExitStatus::IllegalOption);
  }
  return uint8_t(in.DirectiveLine[0]);
}

void RunCommands(Installer& in) {
  DrawWorkPanel(in);
  // No question is answered yet: an option block for 'A' that comes before any query is skipped.
  in.QueryAnswer = 0;
  in.OptionKey = 0;
  in.InOption = false;
  for (;;) {
    ReadDirective(in);
    switch (Classify(in.DirectiveLine)) {
      case Command::End: return;
      case Command::Name: Misplaced(in, TEXT_UNEXPECTED_NAME); break;
      case Command::Space: Misplaced(in, TEXT_UNEXPECTED_SPACE); break;
      case Command::Default: Misplaced(in, TEXT_UNEXPECTED_DEFAULT); break;
      case Command::FileCommand: Misplaced(in, TEXT_UNEXPECTED_FILE_COMMAND); break;
      case Command::MakeDir: MakeDirectory(in); break;
      case Command::Copy: CopyFiles(in, false); break;
      case Command::Rename: CopyFiles(in, true); break;
      case Command::Create: CreateTextFile(in); break;
      case Command::Comment: break;
      case Command::Query:
        if (in.InOption) {
          Alert(in, {TEXT_NESTED_QUERY});
          FatalExit(in, ExitStatus::Nested);
        }
        in.QueryAnswer = AskQuery(in);
        break;
      case Command::Option:
        if (in.InOption) {
          Alert(in, {TEXT_NESTED_OPTION});
          FatalExit(in, ExitStatus::Nested);
        }
        in.OptionKey = ReadOptionKey(in);
        // SkipBlock takes the block's end line itself, so InOption stays false; a matching block
        // runs through this same loop until its end line clears the flag.
        if (in.OptionKey != in.QueryAnswer)
          SkipBlock(in);
        else
          in.InOption = true;
        break;
      case Command::EndOption:
        if (!in.InOption) Misplaced(in, TEXT_ENDOP_UNEXPECTED);
        in.InOption = false;
        break;
      case Command::Unknown:
        Alert(in, {TEXT_UNKNOWN_COMMAND});
        EraseAlertBox(in);
        break;
    }
  }
}

}  // namespace install
