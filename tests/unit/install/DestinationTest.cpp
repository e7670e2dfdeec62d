// The destination dialogue: drive checks, free space, the level-by-level
// creation of the path, and ":MKDIR".
#include <gtest/gtest.h>

#include "tests/support/InstallHarness.h"

namespace {

using testing_support::DirectiveWith;
using testing_support::InstallHarness;

// A path that fails brings an alert and then the offer to enter another; the run doesn't end by
// itself.
TEST(Destination, TypedPathsThatFail) {
  struct Case {
    const char* typed;
    const char* alert;
  } cases[] = {
      {"D:", "Please enter a full path rather than just drive letter D:"},
      {"GAME", "GAME is not a valid drive specification."},
      {"DD:\\GAME", "DD:\\ is not a valid drive specification."},
      {"Q:\\GAME", "Sorry, I couldn't find Drive Q:\\"},
      {"D:\\FILE\\SUB", "D:\\FILE is a file not a directory!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    InstallHarness h;
    // The default is empty, so the field holds just the typed text with nothing to erase first.
    h.directive(DirectiveWith("0", "", {":END"}));
    h.destFile("FILE", "x");
    // Return enters the path and "k" dismisses the alert. The run then stops at the respecify
    // question, which puts the alert on the last screen but one.
    auto run = h.run(std::string(c.typed) + "\rk");
    ASSERT_TRUE(run.keysRanOut());
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_TRUE(run.screens[run.screens.size() - 2].shows(c.alert));
    EXPECT_TRUE(run.screens.back().shows("Respecify Destination Path? (y/n):"));
  }
}

TEST(Destination, RespecifyingStartsFromTheDefault) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "D:\\GAME", {":END"}));
  // Seven backspaces empty the field of D:\GAME, and the X typed instead is refused. After "k" and
  // "y" the field has to hold the default again, not the X; the underscore behind it shows that
  // nothing follows.
  auto run = h.run("\b\b\b\b\b\b\bX\rky");
  ASSERT_TRUE(run.keysRanOut());
  EXPECT_EQ(run.screens.back().row(16).substr(19, 8), "D:\\GAME_");
}

// The comparison is strict: a need of 1,048,576 fails with just that many bytes free, while
// 1,048,575 passes.
TEST(Destination, FreeSpaceMustExceedTheNeed) {
  struct Case {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit. "-5" with nothing free passes because 0 is greater than -5; an unsigned comparison
    // would turn the need into a huge number.
    const char* space;
    uint64_t free;
    bool enough;
  } cases[] = {
      {"1048576", 1048576, false},
      {"  1048575", 1048576, true},
      {"+1048575", 1048576, true},
      {"none", 65536, true},  // no digits: 0
      {"-5", 0, true},
      {"\t 1500000 bytes", 1048576, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    InstallHarness h;
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    h.directive(DirectiveWith(c.space, "D:\\GAME", {":END"}));
    InstallHarness::Settings settings;
    settings.freeBytes = c.free;
    // Just Return is given, so the run stops at the first question after the space check,
    // whichever way the check went.
    auto run = h.run("\r", settings);
    ASSERT_TRUE(run.keysRanOut());
    const auto& last = run.screens.back();
    if (c.enough) {
      EXPECT_TRUE(last.shows("OK to proceed?"));
    } else {
      EXPECT_TRUE(last.shows("Sorry, Insufficient Bytes Free on Selected Drive!"));
      // The box shows what it can: a tab is not drawn.
      std::string space = c.space;
      std::erase(space, '\t');
      EXPECT_TRUE(last.shows("Checking Disk: " + space + " MINIMUM bytes required for Installation"));
    }
  }
}

// Each missing level is asked for and made before the next one is looked at. Declining the second
// therefore leaves the first in place: nothing is taken back.
TEST(Destination, LevelsAreCreatedOneAtATime) {
  struct Case {
    const char* name;
    const char* typed;
    // One key for each level that has to be created. The root of a drive has none, so it goes
    // straight to the proceed question.
    const char* keys;
    const char* asked;     // the last question
    const char* made;      // directories that exist afterwards, ";" separated
    const char* missing;
  } cases[] = {
      {"two levels, two yeses", "D:\\ONE\\TWO", "yy", "OK to proceed?", "ONE;ONE/TWO", ""},
      {"the second declined", "D:\\ONE\\TWO", "yn", "Respecify Destination Path?", "ONE", "ONE/TWO"},
      {"the first declined", "D:\\ONE\\TWO", "n", "Respecify Destination Path?", "", "ONE"},
      {"a trailing backslash is dropped", "D:\\ONE\\", "y", "OK to proceed?", "ONE", ""},
      {"the root of a drive", "D:\\", "", "OK to proceed?", "", ""},
      {"relative to the drive's directory", "D:REL", "y", "OK to proceed?", "REL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    h.directive(DirectiveWith("0", "", {":END"}));
    auto run = h.run(std::string(c.typed) + "\r" + c.keys);
    ASSERT_TRUE(run.keysRanOut());
    EXPECT_TRUE(run.screens.back().shows(c.asked));
    // Calls check for each name in the list, which is taken by value because the loop eats it from
    // the front. "ONE;ONE/TWO" gives "ONE", drops four characters, gives "ONE/TWO" and drops the
    // rest; an empty list gives no calls.
    auto each = [](std::string list, auto check) {
      for (size_t at = 0; !list.empty(); list.erase(0, at == std::string::npos ? list.size() : at + 1)) {
        at = list.find(';');
        check(list.substr(0, at));
      }
    };
    each(c.made, [&](const std::string& d) { EXPECT_TRUE(h.destIsDirectory(d)) << d; });
    each(c.missing, [&](const std::string& d) { EXPECT_FALSE(h.destIsDirectory(d)) << d; });
  }
}

TEST(Destination, TheQuestionsNameEachLevel) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "D:\\ONE\\TWO", {":END"}));
  auto run = h.run("\ry");
  // The path field, the question for ONE and the question for TWO, which is left open.
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_TRUE(run.screens[1].shows("D:\\ONE does not exist - Create it? (y/n): "));
  EXPECT_TRUE(run.screens[2].shows("D:\\ONE\\TWO does not exist - Create it? (y/n): "));
  // This reports ONE, made by the "y" just before; TWO is still only being asked about.
  EXPECT_TRUE(run.screens[2].shows("Directory created"));
}

TEST(Destination, RootDestinationTargetsTheDriveItself) {
  InstallHarness h;
  h.directive(DirectiveWith("0", "D:\\", {":COPY", "1", "A.TXT", ":MKDIR", "SUB", ":END"}));
  h.sourceFile("A.TXT", "root");
  auto run = h.run("\ryx");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(h.destBytes("A.TXT"), "root");
  EXPECT_TRUE(h.destIsDirectory("SUB"));
  // The root already ends in a backslash, so no second one may be put before the name.
  EXPECT_TRUE(run.showed("Creating Directory D:\\SUB"));
}

TEST(Destination, MakeDirectoryOfAnExistingOne) {
  InstallHarness h;
  ::mkdir((h.dest() + "/GAME").c_str(), 0777);
  ::mkdir((h.dest() + "/GAME/SAVES").c_str(), 0777);
  // The query has no key left to answer it and so holds the run there, with the panel still
  // showing the ":MKDIR" line.
  h.directive(DirectiveWith("0", "D:\\GAME", {":MKDIR", "SAVES", ":QUERY", "Q?", "Y", ":END"}));
  auto run = h.run("\ry");
  ASSERT_TRUE(run.keysRanOut());
  const auto& screen = run.screens.back();
  EXPECT_EQ(screen.row(8).substr(3, 32), "Creating Directory D:\\GAME\\SAVES");
  // An existing directory is accepted without a fault, but it isn't reported as created.
  EXPECT_FALSE(screen.shows("Directory created"));
  EXPECT_EQ(screen.attribute(3, 8), 0x3F);
}

TEST(Destination, MakeDirectoryNamesTooLongForTheirBuffer) {
  // DestPath, "\" and a 78-character name do not fit 80 bytes: nothing is
  // made under a cut name.
  InstallHarness h;
  ::mkdir((h.dest() + "/GAME").c_str(), 0777);
  h.directive(DirectiveWith("0", "D:\\GAME", {":MKDIR", std::string(78, 'N'), ":END"}));
  // One "x" for the cause and one for the fatal alert that follows it.
  auto run = h.run("\ryxx");
  EXPECT_EQ(run.status, 5);
  EXPECT_TRUE(run.showed("Unable to create directory"));
}

}  // namespace
