// The command section: misplaced and unknown commands, queries and option blocks.
#include <gtest/gtest.h>

#include "tests/support/InstallHarness.h"

namespace {

using testing_support::DirectiveWith;
using testing_support::InstallHarness;

// Enter on D:\GAME (made beforehand), yes to proceed.
constexpr char START[] = "\ry";

TEST(Commands, MisplacedAndUnknownLines) {
  // Each case puts a misplaced line before two ":MKDIR" commands. Which of A and B gets made shows
  // how many lines the misplaced one used up and that reading fell back into step afterwards.
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    const char* alert;
    bool aMade, bMade;  // whether ":MKDIR" A and B ran
  } cases[] = {
      // A line taken for an operand leaves "A" alone on its line: an unknown command.
      {"an empty line", {"", ":MKDIR", "A", ":MKDIR", "B"}, "Unknown command encountered - ignored", true, true},
      {"a stray word", {"COPY", ":MKDIR", "A", ":MKDIR", "B"}, "Unknown command encountered - ignored", true, true},
      {":NAME takes the next line", {":NAME", ":MKDIR", "A", ":MKDIR", "B"}, "Unexpected NAME command encountered", false, true},
      {":SPACE", {":SPACE", "1", ":MKDIR", "A", ":MKDIR", "B"}, "Unexpected SPACE command encountered", true, true},
      {":DEFAULT", {":DEFAULT", ":MKDIR", "A", ":MKDIR", "B"}, "Unexpected DEFAULT command encountered", false, true},
      {":WRITE outside a file", {":WRITE", ":MKDIR", "A", ":MKDIR", "B"}, "Unexpected Direct File command encountered", false, true},
      {":CLOSE outside a file", {":CLOSE", "x", ":MKDIR", "A", ":MKDIR", "B"}, "Unexpected Direct File command encountered", true, true},
      {":ENDOP outside a block loses the next command", {":ENDOP", ":MKDIR", "A", ":MKDIR", "B"}, ":ENDOP unexpected - ignored", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case, so that directories made by one case can't satisfy the next.
    InstallHarness h;
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    // The helper gives the header and preamble only; the case's lines and ":END" follow, each with
    // the CR LF the reader needs.
    std::string text = DirectiveWith("0", "D:\\GAME", {});
    for (const auto& line : c.commands) text += line + "\r\n";
    h.directive(text + ":END\r\n");
    auto run = h.run(std::string(START) + "kk");
    EXPECT_EQ(run.status, 0);
    // Screens are kept one for each wait for a key. The path field is 0 and the proceed question
    // 1, since GAME exists and needs no creating, so the first alert is 2. Four are required
    // because screen 3 may be read below.
    ASSERT_GE(run.screens.size(), 4u);
    EXPECT_TRUE(run.screens[2].shows(c.alert));
    EXPECT_EQ(h.destIsDirectory("GAME/A"), c.aMade);
    EXPECT_EQ(h.destIsDirectory("GAME/B"), c.bMade);
    // Each alert waits for one key; then only the closing notice is left.
    size_t alerts = c.aMade ? 1 : 2;
    // The path field, the proceed question and the closing notice make three. With A made there is
    // one alert and 4 screens; without it the orphaned "A" brings a second alert and 5 screens.
    EXPECT_EQ(run.screens.size(), 3 + alerts);
    if (!c.aMade) {
      EXPECT_TRUE(run.screens[3].shows("Unknown command encountered - ignored"));
    }
  }
}

TEST(Commands, QueriesAndOptionBlocks) {
  // An answer from ":QUERY" is held until a later query replaces it, and each ":OPTION" compares
  // its key with it. A block that doesn't match is passed over line by line up to ":ENDOP", which
  // is why ":END", ":QUERY" or junk inside it has no effect, and why a missing ":ENDOP" runs past
  // ":END" to the end of the file (status 2).
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    // A std::string, as a key without a character is a zero byte followed by its scan code. Such
    // sequences are built with an explicit length; from a plain literal they would stop at the
    // zero. "\0P" is the down arrow, and its P must not be taken for a letter.
    std::string keys;  // after the start
    std::string made;  // the directories made under D:\GAME, by their one-letter names
    int status;
  } cases[] = {
      {"the chosen block runs, the other is skipped",
       {":QUERY", "A or B?", "AB", ":OPTION", "A", ":MKDIR", "A", ":ENDOP", ":OPTION", "B", ":MKDIR", "B", ":ENDOP", ":MKDIR", "C"},
       "bx", "BC", 0},
      {"lower case is folded; x and arrows do nothing",
       {":QUERY", "Yes or no?", "YN", ":OPTION", "Y", ":MKDIR", "Y", ":ENDOP", ":OPTION", "N", ":MKDIR", "N", ":ENDOP"},
       std::string("x\0Pq", 4) + "yx", "Y", 0},
      {"a function key whose scan code spells an answer is no answer",
       {":QUERY", "A or B?", "AB", ":OPTION", "A", ":MKDIR", "A", ":ENDOP"}, std::string("\0A", 2) + "bx", "", 0},
      {"two blocks of the same key both run",
       {":QUERY", "Q?", "YN", ":OPTION", "Y", ":MKDIR", "A", ":ENDOP", ":OPTION", "Y", ":MKDIR", "B", ":ENDOP"}, "Yx",
       "AB", 0},
      {"a block before any query never runs", {":OPTION", "A", ":MKDIR", "A", ":ENDOP", ":MKDIR", "B"}, "x", "B", 0},
      {"a skipped block is not looked at",
       {":QUERY", "Q?", "YN", ":OPTION", "N", ":QUERY", ":END", "junk", ":OPTION", ":ENDOP", ":MKDIR", "B"}, "yx", "B", 0},
      {"a later query replaces the answer",
       {":QUERY", "Q1?", "AB", ":QUERY", "Q2?", "AB", ":OPTION", "A", ":MKDIR", "A", ":ENDOP", ":OPTION", "B", ":MKDIR", "B", ":ENDOP"},
       "abx", "B", 0},
      {":END inside a chosen block ends the commands",
       {":QUERY", "Q?", "Y", ":OPTION", "Y", ":END", ":MKDIR", "B"}, "yx", "", 0},
      {"an option key is not folded", {":QUERY", "Q?", "Y", ":OPTION", "y", ":MKDIR", "A", ":ENDOP"}, "yx", "", 0},
      {"a missing :ENDOP swallows the rest", {":QUERY", "Q?", "YN", ":OPTION", "N", ":MKDIR", "A", ":END"}, "yxx", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    std::string text = DirectiveWith("0", "D:\\GAME", {});
    for (const auto& line : c.commands) text += line + "\r\n";
    h.directive(text + ":END\r\n");
    auto run = h.run(std::string(START) + c.keys);
    EXPECT_EQ(run.status, c.status);
    // The run came to its own end on the keys given, so no question was left open.
    EXPECT_FALSE(run.keysRanOut());
    // Built in the fixed order of the letters below, so an expected string has to list its
    // directories in that order too.
    std::string made;
    // Looping over a std::string leaves out the terminating zero that a bare literal would add as
    // a sixth character.
    for (char d : std::string("ABCNY"))
      if (h.destIsDirectory(std::string("GAME/") + d)) made += d;
    EXPECT_EQ(made, c.made);
  }
}

TEST(Commands, QueryShowsItsQuestionCentred) {
  InstallHarness h;
  ::mkdir((h.dest() + "/GAME").c_str(), 0777);
  h.directive(DirectiveWith("0", "D:\\GAME", {":QUERY", "Which one?", "AB", ":END"}));
  auto run = h.run(START);
  // No key is left for the query, so the run stops there and the last screen is the one with the
  // question still open.
  ASSERT_TRUE(run.keysRanOut());
  const auto& screen = run.screens.back();
  // The ten characters stand in columns 34 to 43 of row 16.
  EXPECT_EQ(screen.row(16).substr(34, 10), "Which one?");
  // attribute takes the column first and then the row, so this is the first letter of the
  // question.
  EXPECT_EQ(screen.attribute(34, 16), 0x6F);
  // The work panel stands behind it.
  EXPECT_EQ(screen.attribute(40, 9), 0x3F);
}

}  // namespace
