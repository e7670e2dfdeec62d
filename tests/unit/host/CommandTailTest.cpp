// Host paths on the DOS command line: what DOS can carry goes as a DOS path,
// anything else as a name on a drive mapped to the file's folder, which the
// machine's files resolve to the real file for reading and writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/lib/CommandTail.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::TempDir;

struct CommandTailTest : ::testing::Test {
  testing_support::FakeHost fake;
  machine::DosFiles files{fake};
  TempDir tmp;
};

TEST_F(CommandTailTest, HostPathsBecomeDosPathsAndOptionsStay) {
  std::filesystem::create_directory(tmp.path() + "/sub");
  struct Case {
    std::vector<std::string> words;
    std::string tail;
  };
  const Case CASES[] = {
      {{"/etc/hostname", "/g", "/s5", "-l2", "/?"}, " C:\\etc\\hostname /g /s5 -l2 /?"},
      // Existing or not, absolute or relative with a "/".
      {{"/nonexistent/x.flc"}, " C:\\nonexistent\\x.flc"},
      {{"sub/a.flc", "./b.flc", "../up/c.flc"}, " sub\\a.flc .\\b.flc ..\\up\\c.flc"},
      // Plain names and DOS paths are the program's own.
      {{"intro.flc", "C:\\FILMS\\A.FLC", "-s/x"}, " intro.flc C:\\FILMS\\A.FLC -s/x"},
  };
  for (const Case& c : CASES) {
    host::CommandTail t = host::buildCommandTail(c.words, files, tmp.path());
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.tail, c.tail);
  }
  EXPECT_FALSE(files.driveMapped('D'));
}

TEST_F(CommandTailTest, WhatDosCannotCarryGoesThroughADriveOfItsFolder) {
  std::string dir = tmp.path() + "/Mes films à voir";
  std::filesystem::create_directory(dir);
  std::ofstream(dir + "/Fenêtre ouverte.flc") << "picture";
  std::ofstream(dir + "/plain.flc") << "plain";
  host::CommandTail t = host::buildCommandTail(
      {dir + "/Fenêtre ouverte.flc", dir + "/plain.flc", dir + "/new file.txt", "-g"}, files, tmp.path());
  ASSERT_EQ(t.error, "");
  // One drive for the folder; names it cannot carry as NAME~N.EXT, unique in the folder.
  EXPECT_EQ(t.tail, " D:\\FENTRE~1.FLC D:\\plain.flc D:\\NEWFIL~1.TXT -g");

  auto read = files.open("D:\\FENTRE~1.FLC", 0);
  ASSERT_TRUE(read.ok());
  uint8_t buf[16];
  auto n = files.read(read.value, buf);
  EXPECT_EQ(std::string(buf, buf + n.value), "picture");
  files.close(read.value);
  EXPECT_TRUE(files.open("d:\\plain.flc", 0).ok());

  // A file the program creates by its alias gets its real name.
  auto made = files.create("D:\\NEWFIL~1.TXT", 0);
  ASSERT_TRUE(made.ok());
  const uint8_t text[] = {'o', 'k'};
  files.write(made.value, text);
  files.close(made.value);
  std::ifstream in(dir + "/new file.txt");
  std::string got;
  in >> got;
  EXPECT_EQ(got, "ok");
}

TEST_F(CommandTailTest, ARelativePathResolvesFromTheWorkingDirectory) {
  std::filesystem::create_directories(tmp.path() + "/w/sub");
  std::ofstream(tmp.path() + "/w/sub/a.flc") << "a";
  std::ofstream(tmp.path() + "/w/sub/b c.flc") << "b";
  files.setCurrentHostDirectory(tmp.path() + "/w");
  host::CommandTail t = host::buildCommandTail({"sub/a.flc", "sub/b c.flc"}, files, tmp.path() + "/w");
  ASSERT_EQ(t.tail, " sub\\a.flc D:\\BC~1.FLC");
  for (const char* name : {"sub\\a.flc", "D:\\BC~1.FLC"}) {
    auto r = files.resolve(name);
    ASSERT_TRUE(r.ok()) << name;
    EXPECT_TRUE(r.value.exists) << name;
  }
}

TEST_F(CommandTailTest, AnAliasNeverTakesANameTheFolderHas) {
  std::string dir = tmp.path() + "/a b";
  std::filesystem::create_directory(dir);
  std::ofstream(dir + "/LONGNA~1.FLC") << "x";
  host::CommandTail t = host::buildCommandTail({dir + "/long name.flc"}, files, tmp.path());
  EXPECT_EQ(t.tail, " D:\\LONGNA~2.FLC");
}

TEST_F(CommandTailTest, ATailTooLongForDosUsesShortNamesAndOnlyThenFails) {
  std::string dir = tmp.path() + "/" + std::string(120, 'd');
  host::CommandTail t = host::buildCommandTail({dir + "/a.flc", "-l2"}, files, tmp.path());
  EXPECT_EQ(t.error, "");
  EXPECT_EQ(t.tail, " D:\\a.flc -l2");

  EXPECT_EQ(host::buildCommandTail({std::string(125, 'x')}, files, tmp.path()).tail, " " + std::string(125, 'x'));
  EXPECT_EQ(host::buildCommandTail({std::string(126, 'x')}, files, tmp.path()).error,
            "the command line is longer than DOS allows (126 characters)");
}

TEST(DosCommandLine, CarriesPrintableAsciiThatDosAllowsInNames) {
  EXPECT_TRUE(host::dosCanCarry("C:\\FILMS\\A-B_C!{1}.FLC"));
  for (const char* bad : {"C:\\MY FILM.FLC", "C:\\A+B.FLC", "C:\\A;B", "C:\\\xc3\xa9.FLC", "C:\\A|B", "C:\\A\"B"})
    EXPECT_FALSE(host::dosCanCarry(bad)) << bad;
}

}  // namespace
