// The installer from start to exit: the worked directive file, every exit
// status, and the directive reader's edge cases.
#include <gtest/gtest.h>

#include "tests/support/InstallHarness.h"
#include "tools/lib/DirectiveWriter.h"
#include "tests/unit/install/WorkedDirective.h"

namespace {

using install_tests::TO_COMMANDS;
using install_tests::WriteWorkedSource;
using testing_support::DirectiveWith;
using testing_support::InstallHarness;

// The text left on the output by a run that failed or was declined. Escape leaves none, and
// success has its own line.
std::string Terminated(int status) {
  return "\r\nInstallation Terminated\r\nError return: " + std::to_string(status) + "\r\n";
}

// The three answers share all the other commands, so the directory and the three text files must
// be there each time, and only the optional file of the chosen block may be added.
TEST(Installer, WorkedDirectiveWithEachAnswer) {
  struct Case {
    const char* key;
    const char* adlib;
    const char* batch;
  } cases[] = {
      {"a", "alpha\r\n", "<none>"},
      {"b", "<none>", "D:\\GAME\r\n"},
      {"n", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    InstallHarness h;
    WriteWorkedSource(h);
    // TO_COMMANDS brings the run as far as the commands, the case's key answers the query, and "x"
    // dismisses the closing alert.
    auto run = h.run(std::string(TO_COMMANDS) + c.key + "x");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.keysRanOut());
    EXPECT_EQ(run.out, "Installation Successfully Completed\r\n\r\n");
    EXPECT_TRUE(h.destIsDirectory("GAME/SAVES"));
    EXPECT_EQ(h.destBytes("GAME/A.TXT"), "alpha\r\n");
    EXPECT_EQ(h.destBytes("GAME/B.TXT"), "bravo\r\n");
    EXPECT_EQ(h.destBytes("GAME/C.TXT"), "charlie\r\n");
    EXPECT_EQ(h.destBytes("GAME/ADLIB.CFG"), c.adlib);
    EXPECT_EQ(h.destBytes("GAME/GO.BAT"), c.batch);
    // The last key read is the closing alert's.
    EXPECT_TRUE(run.screens.back().shows("Installation has been Successfully Completed"));
  }
}

TEST(Installer, StartScreenAndSummary) {
  InstallHarness h;
  WriteWorkedSource(h);
  // GAME doesn't exist yet, so screen 1 is the question to create it, answered by "y", and screen
  // 2 is the proceed question.
  auto run = h.run("\ry");
  ASSERT_GE(run.screens.size(), 3u);
  const auto& field = run.screens[0];
  // The frame is drawn with the double-line characters of the PC code page: a corner, 78 lines and
  // a corner fill the 80 columns.
  EXPECT_EQ(field.row(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(field.row(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(field.row(1).substr(12, 9), "Drovaskel");
  EXPECT_EQ(field.row(6).substr(3, 20), "INSTALLING Game.....");
  EXPECT_EQ(field.attribute(0, 0), 0x1F);
  EXPECT_EQ(field.attribute(40, 4), 0x1F);
  // The info box asks for the path, the field holds the default.
  EXPECT_TRUE(field.shows("Please Enter Drive and Path to Install to:"));
  // The field is 40 columns wide: 7 characters of default and 33 underscores for the places still
  // free.
  EXPECT_EQ(field.row(16).substr(19, 40), "D:\\GAME" + std::string(33, '_'));
  EXPECT_EQ(field.attribute(19, 16), 0x6F);
  // The cursor is an offset into the screen, row times 80 plus column. The field starts at column
  // 19 and holds 7 characters, so it stands at column 26, offset 1306.
  EXPECT_EQ(field.cursor, 16 * 80 + 26);
  // After the destination: the summary, and the question.
  const auto& proceed = run.screens[2];
  EXPECT_EQ(proceed.row(7).substr(3, 36), "Game will be installed from drive C:");
  EXPECT_EQ(proceed.row(8).substr(3, 10), "To D:\\GAME");
  EXPECT_TRUE(proceed.shows("OK to proceed? (y/n):"));
  EXPECT_FALSE(proceed.shows("Directory created"));  // the info box is gone
}

TEST(Installer, ExitStatuses) {
  struct Case {
    const char* name;
    std::string directive;  // empty: no INSTALL.DAT
    // A fault needs two keys at the end, for its own alert and for the fatal one. Declining a
    // question needs one, since the question itself is then the screen before the fatal alert. An
    // extra "y" before them answers a ":QUERY".
    std::string keys;
    int status;
    const char* shown;  // the cause, in the alert before the fatal one
  } cases[] = {
      {"no directive file", "", "xx", 1, "Sorry, Install Directive File not found"},
      {"reading past the last line", DirectiveWith("0", "D:\\GAME", {":MKDIR", "SAVES"}), "\ryxx", 2,
       "Sorry, Error reading Install Directive file"},
      {"last line without line end", DirectiveWith("0", "D:\\GAME", {":MKDIR", "SAVES"}) + ":END", "\ryxx", 3,
       "Sorry, Unexpected end of Install Directive file"},
      {"source cannot be read", DirectiveWith("0", "D:\\GAME", {":COPY", "1", "FOLDER", ":END"}), "\ryxx", 4,
       "Unable to Read C:FOLDER"},
      {"directory cannot be made", DirectiveWith("0", "D:\\GAME", {":MKDIR", "NO\\SUB", ":END"}), "\ryxx", 5,
       "Unable to create directory"},
      {"directory is a file", DirectiveWith("0", "D:\\GAME", {":MKDIR", "FILE", ":END"}), "\ryxx", 6,
       "D:\\GAME\\FILE is a file not a directory!"},
      {"source missing", DirectiveWith("0", "D:\\GAME", {":COPY", "1", "NONE.TXT", ":END"}), "\ryxx", 7,
       "Source file C:NONE.TXT not found"},
      {"target cannot be created", DirectiveWith("0", "D:\\GAME", {":RENAME", "1", "A.TXT", "NO\\A.TXT", ":END"}),
       "\ryxx", 8, "Unable to Create D:\\GAME\\NO\\A.TXT"},
      {"count 256", DirectiveWith("0", "D:\\GAME", {":COPY", "256", "A.TXT", ":END"}), "\ryxx", 9,
       "Illegal number of files to copy"},
      {"count 0", DirectiveWith("0", "D:\\GAME", {":COPY", "0", ":END"}), "\ryxx", 9,
       "Illegal number of files to copy"},
      {"query in a block", DirectiveWith("0", "D:\\GAME", {":QUERY", "Q?", "Y", ":OPTION", "Y", ":QUERY", ":END"}),
       "\ryyxx", 10, "Can't nest Queries with Options"},
      {"option in a block", DirectiveWith("0", "D:\\GAME", {":QUERY", "Q?", "Y", ":OPTION", "Y", ":OPTION", ":END"}),
       "\ryyxx", 10, "Can't nest Options"},
      {"option key of two characters", DirectiveWith("0", "D:\\GAME", {":OPTION", "YY", ":END"}), "\ryxx", 12,
       "Illegal option"},
      {"no to proceed", DirectiveWith("0", "D:\\GAME", {":END"}), "\rnx", 128, "OK to proceed?"},
      {"no to respecify", DirectiveWith("0", "D:", {":END"}), "\rxnx", 128, "Respecify Destination Path?"},
      {"header", "Drovaskel Software\r\nDirective file for the Drovaskel installer\r\n", "xx",
       2, "Sorry, Install Directive File is not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    if (!c.directive.empty()) h.directive(c.directive);
    // Every case gets the same folders, and they supply the faults: FOLDER is a source that can't
    // be read as a file, FILE is a plain file where a directory is wanted, and NO is never made,
    // so anything below it fails.
    h.sourceFile("A.TXT", "a");
    ::mkdir((h.source() + "/FOLDER").c_str(), 0777);
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    h.destFile("GAME/FILE", "not a directory");
    auto run = h.run(c.keys);
    EXPECT_EQ(run.status, c.status);
    EXPECT_FALSE(run.keysRanOut());
    EXPECT_EQ(run.out, Terminated(c.status));
    ASSERT_GE(run.screens.size(), 2u);
    // Checked next to the status, because several causes share one: 2, 9, 10 and 128 each appear
    // more than once.
    EXPECT_TRUE(run.screens[run.screens.size() - 2].shows(c.shown));
    EXPECT_TRUE(run.screens.back().shows("Fatal Error: Installation Terminated"));
  }
}

TEST(Installer, EscapeEndsSilentlyWherever) {
  // The keys lead to three different places: none before the field, Return to the question about
  // creating GAME, and two more yeses to the query.
  struct Case {
    const char* name;
    const char* keys;
  } cases[] = {{"destination field", "\x1B"}, {"yes/no question", "\r\x1B"}, {"query", "\ryy\x1B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    WriteWorkedSource(h);
    auto run = h.run(c.keys);
    // 27 is also the code of the Escape key. There is no alert to dismiss and no closing text.
    EXPECT_EQ(run.status, 27);
    EXPECT_FALSE(run.keysRanOut());
    EXPECT_EQ(run.out, "");
  }
}

TEST(Installer, LastLineWithoutLineEndComesAfterTheCommandsRan) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "D:\\GAME", {":MKDIR", "SAVES"}) + ":END");
  // GAME isn't made beforehand here, so one "y" creates it and the second one proceeds.
  auto run = h.run("\ryyxx");
  EXPECT_EQ(run.status, 3);
  // Commands run as they are read. The fault in the last line is met only after SAVES was made,
  // and nothing is undone.
  EXPECT_TRUE(h.destIsDirectory("GAME/SAVES"));
}

TEST(Installer, PreambleSearches) {
  // The keywords are looked for in turn, NAME, SPACE and DEFAULT, reading forward only. A
  // ":DEFAULT" ahead of ":SPACE" is passed over while ":SPACE" is sought, and the search for it
  // then runs to the end of the file. Keywords must match in letter case and start in the first
  // column, while blanks after them are ignored.
  struct Case {
    const char* name;
    std::string directive;
    int status;  // 0: the preamble was read and the field reached
    const char* field;
  } cases[] = {
      {"default before space", tools::directiveFile({":NAME", "Game", ":DEFAULT", "D:\\GAME", ":SPACE", "1", ":END"}), 2, ""},
      {"trailing spaces", tools::directiveFile({":NAME   ", "Game  ", ":SPACE ", "1", ":DEFAULT", "D:\\X   ", ":END"}), 0,
       "D:\\X_"},
      {"leading space", tools::directiveFile({" :NAME", "Game", ":SPACE", "1", ":DEFAULT", "D:\\X", ":END"}), 2, ""},
      {"lower case keyword", tools::directiveFile({":name", "Game", ":SPACE", "1", ":DEFAULT", "D:\\X", ":END"}), 2, ""},
      {"lines before the keywords", tools::directiveFile({"junk", ":NAME", "Game", "more", ":SPACE", "1", ":DEFAULT", "E:", ":END"}),
       0, "E:_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    h.directive(c.directive);
    // A failure shows two alerts that need a key each. A good preamble gets none, so the run stops
    // at the path field with a single screen.
    auto run = h.run(c.status ? "xx" : "");
    if (c.status) {
      EXPECT_EQ(run.status, c.status);
      EXPECT_TRUE(run.showed("Sorry, Error reading Install Directive file"));
    } else {
      ASSERT_TRUE(run.keysRanOut());
      ASSERT_EQ(run.screens.size(), 1u);
      // The expected text ends in the field's filler, which proves that the blanks behind the
      // default were dropped.
      EXPECT_EQ(run.screens[0].row(16).substr(19, std::string(c.field).size()), c.field);
      // The dots follow the name directly, even where the directive has "Game" with two blanks
      // after it.
      EXPECT_EQ(run.screens[0].row(6).substr(3, 22), "INSTALLING Game.....  ");
    }
  }
}

TEST(Installer, HeaderLines) {
  // The two lines are judged differently: the first by a sum over its opening characters, the
  // second as a whole and in exact letter case. Swapping two letters keeps the sum and an "x" in
  // 29th place isn't counted, but E in place of D makes the sum one higher.
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  } cases[] = {
      {"the publisher's lines", "Drovaskel Software Install Directive File\r\nDirective file for the Drovaskel installer\r\n", true},
      {"trailing blanks are not part of a line",
       "Drovaskel Software Install Directive File   \r\nDirective file for the Drovaskel installer  \r\n", true},
      // Only the sum of the first 28 characters counts.
      {"same sum, other letters", "Drovaskel Software Install D and more\r\nDirective file for the Drovaskel installer\r\n", true},
      {"letters swapped", "rDovaskel Software Install Dx\r\nDirective file for the Drovaskel installer\r\n", true},
      {"27 characters", "Drovaskel Software Install \r\nDirective file for the Drovaskel installer\r\n", false},
      {"another sum", "Drovaskel Software Install E\r\nDirective file for the Drovaskel installer\r\n", false},
      {"author line in lower case", "Drovaskel Software Install Directive File\r\ndirective file for the Drovaskel installer\r\n", false},
      {"author line with more", "Drovaskel Software Install Directive File\r\nDirective file for the Drovaskel installer!\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    // The preamble behind the header is complete and valid, so the header alone decides the
    // outcome.
    h.directive(c.text + ":NAME\r\nGame\r\n:SPACE\r\n0\r\n:DEFAULT\r\nD:\\GAME\r\n:END\r\n");
    // The same two keys serve both outcomes. After a valid header they are typed into the path
    // field and the run stops there; after a bad one they dismiss the two alerts.
    auto run = h.run("xx");
    if (c.valid) {
      EXPECT_TRUE(run.keysRanOut());
      EXPECT_FALSE(run.showed("is not valid"));
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_TRUE(run.showed("Sorry, Install Directive File is not valid"));
    }
  }
}

TEST(Installer, LongLinesAreCutAt78) {
  // A 100-character line: the first 78 characters, the 79th lost, the rest the next line.
  std::string name(78, 'N');
  InstallHarness h;
  // 78 N, one X and 21 R make the 100 characters. The R's become a line of their own, which the
  // search for ":SPACE" passes over like any other line.
  h.directive(tools::directiveFile({":NAME", name + "X" + std::string(21, 'R'), ":SPACE", "0", ":DEFAULT", "D:\\G", ":END"}));
  auto run = h.run("");
  ASSERT_EQ(run.screens.size(), 1u);
  // "INSTALLING " and the name from column 3 stop at the screen's edge.
  EXPECT_EQ(run.screens[0].row(6).substr(3), "INSTALLING " + name.substr(0, 66));
}

}  // namespace
