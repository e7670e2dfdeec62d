// Copies, renamed copies and text files: their bytes, the overwrite
// questions, and the faults of a full disk and of names too long.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/InstallHarness.h"

namespace {

using testing_support::DirectiveWith;
using testing_support::InstallHarness;

// Enter on D:\GAME (made beforehand), yes to proceed.
constexpr char START[] = "\ry";

struct CopyFixture : ::testing::Test {
  InstallHarness h;
  // GAME exists before the run, so the installer doesn't ask to create it and START's "y" answers
  // the proceed question.
  CopyFixture() { ::mkdir((h.dest() + "/GAME").c_str(), 0777); }
  // Writes the directive file with these command lines. With end false the ":END" is left out, so
  // the reader runs off the end of the file.
  void commands(std::initializer_list<std::string_view> lines, bool end = true) {
    std::string text = DirectiveWith("0", "D:\\GAME", {});
    for (auto line : lines) text.append(line).append("\r\n");
    h.directive(end ? text + ":END\r\n" : text);
  }
};

// The i / 251 term makes the blocks differ. With i * 7 alone the bytes repeat every 256, so each
// 8,192-byte block would be the same and a repeated or swapped block would go unseen. With it,
// byte 0 is 0 and byte 8192 is 32.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST_F(CopyFixture, FilesKeepTheirBytes) {
  struct Case {
    size_t size;
    int writes;  // 8,192 bytes at a time; a last read of nothing writes nothing
  } cases[] = {{0, 0}, {1, 1}, {8191, 1}, {8192, 1}, {16384, 2}, {16385, 3}, {100'000, 13}};
  // One harness serves all the sizes, so the last copy is unlinked before each run. Left there, it
  // would bring up the overwrite question, and the single "x" would be spent on that instead of
  // the closing notice.
  for (auto [size, writes] : cases) {
    SCOPED_TRACE(size);
    h.sourceFile("F.DAT", Pattern(size));
    commands({":COPY", "1", "F.DAT"});
    ::unlink((h.dest() + "/GAME/F.DAT").c_str());
    auto run = h.run(std::string(START) + "x");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(h.destBytes("GAME/F.DAT"), Pattern(size));
    // 16,385 bytes take two full blocks and one of a single byte, so 3 writes; 100,000 take 12
    // full blocks and a rest, so 13.
    EXPECT_EQ(run.fileWrites, writes);
  }
}

TEST_F(CopyFixture, RenameCopiesUnderTheSecondName) {
  h.sourceFile("A.TXT", "alpha");
  commands({":RENAME", "1", "A.TXT", "B.CFG"});
  auto run = h.run(std::string(START) + "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(h.destBytes("GAME/B.CFG"), "alpha");
  EXPECT_EQ(h.destBytes("GAME/A.TXT"), "<none>");
}

TEST_F(CopyFixture, Count255IsAccepted) {
  // 255 is the highest count taken; 256 is refused with status 9. Each file holds its own name, so
  // a mixed-up copy would show in the bytes.
  std::string text = DirectiveWith("0", "D:\\GAME", {":COPY", "255"});
  for (int i = 1; i <= 255; ++i) {
    std::string name = "F" + std::to_string(i) + ".DAT";
    h.sourceFile(name, name);
    text += name + "\r\n";
  }
  h.directive(text + ":END\r\n");
  auto run = h.run(std::string(START) + "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(h.destBytes("GAME/F1.DAT"), "F1.DAT");
  EXPECT_EQ(h.destBytes("GAME/F255.DAT"), "F255.DAT");
}

// Unlike a count of 0, which is refused, a negative one passes and reads no file names. The line
// after it is therefore a command again, and AFTER is made only if that line wasn't eaten as a
// name.
TEST_F(CopyFixture, ANegativeCountCopiesNothing) {
  commands({":COPY", "-1", ":MKDIR", "AFTER"});
  auto run = h.run(std::string(START) + "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(h.destIsDirectory("GAME/AFTER"));
}

TEST_F(CopyFixture, ProgressLines) {
  h.sourceFile("A.TXT", "a");
  h.destFile("GAME/A.TXT", "old");
  commands({":COPY", " 1 file", "A.TXT"});
  auto run = h.run(START);
  // The run stops at the overwrite question, with the progress panel still on the screen.
  ASSERT_TRUE(run.keysRanOut());
  const auto& screen = run.screens.back();
  EXPECT_EQ(screen.row(8).substr(3, 15), "Copying C:A.TXT");
  // The blank at the end is compared too, to show that the name stops there.
  EXPECT_EQ(screen.row(9).substr(3, 17), "To D:\\GAME\\A.TXT ");
  // The total is the directive's line as written, not the parsed number; its leading blank makes
  // the two spaces after "of".
  EXPECT_EQ(screen.row(11).substr(3, 17), "File 1 of  1 file");
  EXPECT_TRUE(screen.shows("File C:A.TXT already exists - Overwrite? (y/n)"));
}

TEST_F(CopyFixture, DecliningOneOverwriteSkipsOnlyThatFile) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) h.sourceFile(name, std::string("new ") + name);
  h.destFile("GAME/B.TXT", "old B");
  commands({":COPY", "3", "A.TXT", "B.TXT", "C.TXT"});
  // "n" declines B.TXT, "k" dismisses the warning and "x" the closing notice.
  auto run = h.run(std::string(START) + "nkx");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.showed("Installation not guaranteed!"));
  EXPECT_EQ(h.destBytes("GAME/A.TXT"), "new A.TXT");
  EXPECT_EQ(h.destBytes("GAME/B.TXT"), "old B");
  EXPECT_EQ(h.destBytes("GAME/C.TXT"), "new C.TXT");
}

TEST_F(CopyFixture, AnsweringYesOverwrites) {
  h.sourceFile("B.TXT", "new");
  // Longer than the new text, so the comparison fails if the old file is written over without
  // being cut.
  h.destFile("GAME/B.TXT", "old and longer");
  commands({":COPY", "1", "B.TXT"});
  auto run = h.run(std::string(START) + "yx");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(h.destBytes("GAME/B.TXT"), "new");
}

// If the target were emptied before the source had been read, nothing would be left to copy. The
// ":RENAME" case reaches the same file through a name in other letter case.
TEST_F(CopyFixture, CopyingAFileOntoItselfKeepsItsBytes) {
  // The destination is the source drive's own folder.
  for (const char* command : {":COPY\r\n1\r\nA.TXT", ":RENAME\r\n1\r\nA.TXT\r\na.txt"}) {
    SCOPED_TRACE(command);
    h.sourceFile("A.TXT", "alpha");
    // The command string already holds its own line ends, so one list entry becomes several
    // directive lines.
    h.directive(DirectiveWith("0", "C:\\", {command}) + ":END\r\n");
    auto run = h.run(std::string(START) + "yx");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.showed("File C:A.TXT already exists - Overwrite? (y/n)"));
    // Read directly from the source folder, because destBytes looks in the destination.
    std::ifstream kept(h.source() + "/A.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "alpha");
  }
}

TEST_F(CopyFixture, TextFiles) {
  // Inside ":CREATE", text lines count only between ":WRITE" and ":ENDWRITE". There PATH stands
  // for the destination and CR for a line end, and nothing else ends a line: "SET GAME=", PATH and
  // CR give one line, while A and B from two runs join as "AB".
  struct Case {
    const char* name;
    std::vector<std::string> block;
    std::string bytes;
    std::string keys;  // after the start
  } cases[] = {
      {"a text line, PATH and CR make one line", {":WRITE", "SET GAME=", "PATH", "CR", ":ENDWRITE", ":CLOSE"},
       "SET GAME=D:\\GAME\r\n", "x"},
      {"trailing blanks are gone, leading ones stay", {":WRITE", "  cd   ", "CR", ":ENDWRITE", ":CLOSE"}, "  cd\r\n", "x"},
      {"comments between runs", {"; one", ":WRITE", "A", ":ENDWRITE", ";two", ":WRITE", "B", "CR", ":ENDWRITE", ":CLOSE"},
       "AB\r\n", "x"},
      {"inside a run a comment is text", {":WRITE", ";x", ":ENDWRITE", ":CLOSE"}, ";x", "x"},
      {"an unknown line and the one after it are dropped", {"ECHO", ":WRITE", ":WRITE", "A", ":ENDWRITE", ":CLOSE"}, "A",
       "kx"},
      {"an empty block makes an empty file", {":CLOSE"}, "", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    std::string text = DirectiveWith("0", "D:\\GAME", {":CREATE", "GO.BAT"});
    for (const auto& line : c.block) text += line + "\r\n";
    h.directive(text + ":END\r\n");
    auto run = h.run(std::string(START) + c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(h.destBytes("GAME/GO.BAT"), c.bytes);
    // Only the case with an unknown line has a second key, the one that dismisses its alert.
    if (c.keys.size() > 1) {
      EXPECT_TRUE(run.showed("ECHO is an unknown command here!"));
    }
  }
}

TEST_F(CopyFixture, WritingProgressOverwritesInPlace) {
  // The file ends inside a run: the panel still shows the last piece written.
  commands({":CREATE", "GO.BAT", ":WRITE", "ABCDEFGHIJ", "CR"}, false);
  auto run = h.run(std::string(START) + "xx");
  EXPECT_EQ(run.status, 2);
  ASSERT_GE(run.screens.size(), 2u);
  // The last screen is the fatal alert. The one before it shows the cause, with the panel still
  // behind it.
  const auto& screen = run.screens[run.screens.size() - 2];
  // Each piece is drawn from the same column without clearing the old one: CR covers the first two
  // letters of ABCDEFGHIJ and the rest remains.
  EXPECT_EQ(screen.row(8).substr(3, 18), "Writing CRCDEFGHIJ");
  EXPECT_EQ(screen.row(7).substr(3, 20), std::string(20, '\xCD'));
  // Running out of directive lines keeps what was already written, unlike a full disk, which
  // removes the file.
  EXPECT_EQ(h.destBytes("GAME/GO.BAT"), "ABCDEFGHIJ\r\n");
}

// The whole block up to ":CLOSE" is passed over, not just the creation. Its lines must not be run
// as commands, and ":MKDIR" after it must still work.
TEST_F(CopyFixture, DecliningToOverwriteATextFileSkipsItsBlock) {
  h.destFile("GAME/GO.BAT", "mine");
  commands({":CREATE", "GO.BAT", ":WRITE", "theirs", ":ENDWRITE", ":CLOSE", ":MKDIR", "AFTER"});
  auto run = h.run(std::string(START) + "nkx");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.showed("File GO.BAT already exists - Overwrite? (y/n)"));
  EXPECT_TRUE(run.showed("Installation not guaranteed!"));
  EXPECT_EQ(h.destBytes("GAME/GO.BAT"), "mine");
  EXPECT_TRUE(h.destIsDirectory("GAME/AFTER"));
}

TEST_F(CopyFixture, AFullDiskLeavesNoPartialFile) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Both amounts let part of the data through. Of 20,000 bytes the first block of 8,192 fits
    // within 10,000 and the second doesn't, so a partial file exists at the moment of the fault
    // and has to be removed.
    uint64_t diskRoom;  // bytes the disk takes before it is full
    const char* alert;
  } cases[] = {
      {"a copy", {":COPY", "1", "BIG.DAT"}, 10'000, "Unable to Write D:\\GAME\\BIG.DAT"},
      {"a text file", {":CREATE", "GO.BAT", ":WRITE", std::string(70, 'T'), ":ENDWRITE", ":CLOSE"}, 30,
       "Unable to Write D:\\GAME\\GO.BAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    h.sourceFile("BIG.DAT", Pattern(20'000));
    std::string text = DirectiveWith("0", "D:\\GAME", {});
    for (const auto& line : c.lines) text += line + "\r\n";
    h.directive(text + ":END\r\n");
    InstallHarness::Settings full;
    full.diskRoom = c.diskRoom;
    auto run = h.run(std::string(START) + "xx", full);
    EXPECT_EQ(run.status, 8);
    ASSERT_GE(run.screens.size(), 2u);
    // The cause is shown first and the fatal alert last, so the cause is on the last screen but
    // one.
    EXPECT_TRUE(run.screens[run.screens.size() - 2].shows(c.alert));
    EXPECT_EQ(h.destBytes("GAME/BIG.DAT"), "<none>");
    EXPECT_EQ(h.destBytes("GAME/GO.BAT"), "<none>");
  }
}

TEST_F(CopyFixture, NamesTooLongForTheirBufferNameNoFile) {
  // 78 characters are as many as the reader keeps of a line. Behind "D:\GAME\" they make 86, and
  // behind "C:" 80, which leaves no room for the terminating zero in 80 bytes.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int status;
    const char* alert;
  } cases[] = {
      {"a source", {":COPY", "1", std::string(78, 'S')}, 7, "Source file C:SSSS"},
      {"a target", {":RENAME", "1", "A.TXT", std::string(78, 'T')}, 8, "Unable to Create D:\\GAME\\TTTT"},
      {"a text file", {":CREATE", std::string(78, 'T'), ":CLOSE"}, 8, "Unable to Create D:\\GAME\\TTTT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallHarness h;
    ::mkdir((h.dest() + "/GAME").c_str(), 0777);
    h.sourceFile("A.TXT", "a");
    // The long source really exists, so the failure comes from the length of its name and not from
    // a missing file.
    h.sourceFile(std::string(78, 'S'), "s");
    std::string text = DirectiveWith("0", "D:\\GAME", {});
    for (const auto& line : c.lines) text += line + "\r\n";
    h.directive(text + ":END\r\n");
    auto run = h.run(std::string(START) + "xx");
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.showed(c.alert));
    // Nothing was written under a cut name.
    std::string cut = std::string(79 - 8, 'T');
    // An 80-byte buffer holds 79 characters and "D:\GAME\" takes 8 of them, so a cut name would
    // end in 71 letters.
    EXPECT_EQ(h.destBytes("GAME/" + cut), "<none>");
  }
}

}  // namespace
