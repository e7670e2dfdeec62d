// --dump: what is written is what display memory and the DAC hold, and
// index.txt names every picture exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/lib/DumpFolder.h"
#include "host/lib/Recorder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScreen.h"

namespace {

using testing_support::readPng;
using testing_support::TempDir;
using testing_support::TestScreen;

// A file that cannot be opened gives an empty string, so a missing index fails the comparison
// instead of throwing.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FrameDump, EachEventWritesTheScreenAsAnIndexedPngAndOneIndexLine) {
  TempDir tmp;
  std::string dir = tmp.path() + "/out";  // created when missing
  host::Recorder host;
  ASSERT_EQ(host.startDump(dir), "");
  TestScreen screen;
  screen.setGraphics(true);
  screen.fillPattern(1);
  host.mark(machine::MarkEvent::Frame, "INTRO.FLC 1", screen);
  screen.fillPattern(2);
  screen.allDac()[0] = 63;  // full scale stays full scale
  screen.allDac()[1] = 1;
  screen.allDac()[2] = 32;
  host.mark(machine::MarkEvent::Wait, "MENU", screen);
  // An empty detail leaves no trailing space: the index line is just "000003 final".
  host.mark(machine::MarkEvent::Final, "", screen);
  EXPECT_EQ(host.failure(), "");
  EXPECT_EQ(host.dumpsWritten(), 3u);

  EXPECT_EQ(contents(dir + "/index.txt"), "000001 frame INTRO.FLC 1\n000002 wait MENU\n000003 final\n");
  auto first = readPng(dir + "/000001.png");
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.width, 640u);
  EXPECT_EQ(first.height, 480u);
  EXPECT_EQ(first.bitDepth, 8);
  EXPECT_EQ(first.colourType, 3);  // palette
  // The screen has been repainted since the first mark, so the first picture is compared with a
  // new screen filled from the same seed.
  TestScreen expected;
  expected.fillPattern(1);
  EXPECT_EQ(first.pixels, expected.allPixels());
  ASSERT_EQ(first.palette.size(), 768u);
  for (size_t i = 0; i < 768; ++i) {
    uint8_t v = expected.allDac()[i];
    // A 6-bit DAC value becomes 8 bits by repeating its top two bits at the bottom, so 0 stays 0
    // and 63 becomes 252 + 3 = 255.
    ASSERT_EQ(first.palette[i], uint8_t((v << 2) | (v >> 4))) << i;
  }
  auto second = readPng(dir + "/000002.png");
  ASSERT_EQ(second.error, "");
  // Nothing was painted after the second mark, so the screen still holds what that picture should
  // show.
  EXPECT_EQ(second.pixels, screen.allPixels());
  // The three values set by hand: 63 gives 255, 1 gives 4, and 32 gives 128 + 2 = 130.
  EXPECT_EQ(std::vector<uint8_t>(second.palette.begin(), second.palette.begin() + 3),
            (std::vector<uint8_t>{255, 4, 130}));
}

// Control characters in a detail would break the one-line-per-picture index, so the newline and
// the tab each come out as a question mark. The second recorder uses the same folder, here without
// the trailing slash, and its numbering starts again at 000001.
TEST(FrameDump, ADetailStaysOnItsLineAndANewRunStartsANewIndex) {
  TempDir tmp;
  TestScreen screen;
  {
    host::Recorder host;
    ASSERT_EQ(host.startDump(tmp.path() + "/"), "");
    host.mark(machine::MarkEvent::Frame, "A.FLC 1", screen);
    host.mark(machine::MarkEvent::Frame, "A.FLC 2", screen);
  }
  host::Recorder host;
  ASSERT_EQ(host.startDump(tmp.path()), "");
  host.mark(machine::MarkEvent::Wait, "two\nlines\t!", screen);
  EXPECT_EQ(contents(tmp.path() + "/index.txt"), "000001 wait two?lines?!\n");
}

TEST(FrameDump, WriteFailuresAreReportedOnceAndEndTheRun) {
  TempDir tmp;
  // A regular file stands where a parent folder is needed, so creating the folder below it fails.
  std::ofstream(tmp.path() + "/plain") << "x";
  host::Recorder blocked;
  EXPECT_EQ(blocked.startDump(tmp.path() + "/plain/sub"),
            "cannot create " + tmp.path() + "/plain/sub" + ": Not a directory");

  host::Recorder host;
  std::string dir = tmp.path() + "/dump";
  ASSERT_EQ(host.startDump(dir), "");
  // This has to come after startDump, because a folder with a picture's name makes
  // prepareDumpFolder refuse the dump before it starts.
  std::filesystem::create_directory(dir + "/000002.png");  // the second picture cannot be a file
  TestScreen screen;
  host.mark(machine::MarkEvent::Frame, "A.FLC 1", screen);
  EXPECT_EQ(host.pendingBreak(), machine::BreakKind::None);
  host.mark(machine::MarkEvent::Frame, "A.FLC 2", screen);
  // The third mark comes after the failure: it must neither write a picture nor replace the first
  // error message.
  host.mark(machine::MarkEvent::Frame, "A.FLC 3", screen);
  EXPECT_EQ(host.failure(), "cannot write " + dir + "/000002.png" + ": Is a directory");
  // Asking for the break also clears it: the first call returns HostFailure and the next returns
  // None, while failure() keeps its text.
  EXPECT_EQ(host.pendingBreak(), machine::BreakKind::HostFailure);
  EXPECT_EQ(host.pendingBreak(), machine::BreakKind::None);
  // Picture 2 has no line, so the index never names a picture that was not written.
  EXPECT_EQ(contents(dir + "/index.txt"), "000001 frame A.FLC 1\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/000003.png"));
}

TEST(FrameDump, AFullDiskEndsTheRunAndLeavesNoPartialPicture) {
  TempDir tmp;
  host::Recorder host;
  ASSERT_EQ(host.startDump(tmp.path()), "");
  TestScreen screen;
  host.mark(machine::MarkEvent::Frame, "A.FLC 1", screen);
  {
    // The limit holds only inside this block, so the checks below run without it. The first
    // picture was written before it began.
    testing_support::FileSizeLimit disk(100);  // an index line fits, a picture does not
    host.mark(machine::MarkEvent::Frame, "A.FLC 2", screen);
  }
  EXPECT_EQ(host.failure(), "cannot write " + tmp.path() + "/000002.png" + ": File too large");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path())) names.push_back(e.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before comparing. The exact
  // list also shows that no temporary picture was left.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000001.png", "index.txt"}));
  EXPECT_EQ(contents(tmp.path() + "/index.txt"), "000001 frame A.FLC 1\n");
}

TEST(FrameDump, AFifoOrDeviceInTheWayIsRefusedAtOnce) {
  TempDir tmp;
  host::Recorder host;
  ASSERT_EQ(host.startDump(tmp.path()), "");
  // Opening a FIFO for writing normally blocks until a reader appears, so without the refusal this
  // test would hang.
  ASSERT_EQ(mkfifo((tmp.path() + "/000001.png").c_str(), 0644), 0);  // nobody reads it
  TestScreen screen;
  host.mark(machine::MarkEvent::Frame, "A.FLC 1", screen);
  EXPECT_EQ(host.failure(), "cannot write " + tmp.path() + "/000001.png: not a regular file");

  // An index that is not a regular file is not an earlier dump's: the folder is refused.
  for (bool fifo : {false, true}) {
    // Each pass gets its own folder: the first has an index linked to a device, the second a FIFO.
    // Both must be refused with the same message.
    TempDir other;
    std::string index = other.path() + "/index.txt";
    if (fifo)
      ASSERT_EQ(mkfifo(index.c_str(), 0644), 0);
    else
      std::filesystem::create_symlink("/dev/null", index);
    host::Recorder again;
    EXPECT_EQ(again.startDump(other.path()),
              "will not dump into " + other.path() + ": it holds index.txt, which no dump wrote");
  }
}

TEST(FrameDump, AFolderIsMadeOrClearedOfAnEarlierDumpOrRefusedUntouched) {
  TempDir tmp;
  TestScreen screen;
  std::string dir = tmp.path() + "/dump";
  // Only the last folder of the path is created; a missing parent is an error, and it must not be
  // created on the way.
  EXPECT_EQ(host::prepareDumpFolder(tmp.path() + "/missing/dump"),
            "cannot create " + tmp.path() + "/missing/dump: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/missing"));
  {
    host::Recorder first;
    ASSERT_EQ(first.startDump(dir), "");
    for (int i = 1; i <= 3; ++i) first.mark(machine::MarkEvent::Frame, "A.FLC " + std::to_string(i), screen);
  }
  host::Recorder second;
  ASSERT_EQ(second.startDump(dir), "");
  second.mark(machine::MarkEvent::Frame, "B.FLC 1", screen);
  EXPECT_EQ(contents(dir + "/index.txt"), "000001 frame B.FLC 1\n");
  // The first dump left three pictures and the second wrote one, so a missing 000002.png proves
  // the old files were removed and not just overwritten.
  EXPECT_FALSE(std::filesystem::exists(dir + "/000002.png"));

  std::ofstream(dir + "/000007.png.part4242") << "cut short";  // a crashed run's temporary picture
  ASSERT_EQ(host::prepareDumpFolder(dir), "");
  EXPECT_FALSE(std::filesystem::exists(dir + "/000007.png.part4242"));
  // The prepareDumpFolder call above emptied the folder, so a picture is needed again for the
  // refusals below to leave in place.
  host::Recorder third;
  ASSERT_EQ(third.startDump(dir), "");
  third.mark(machine::MarkEvent::Frame, "B.FLC 1", screen);
  // Each name but the first nearly matches a dump's: too few digits, seven digits instead of six,
  // an upper-case extension, and a part suffix that is not a number.
  for (const char* foreign : {"notes.txt", "1.png", "0000001.png", "000001.PNG", "000001.png.partx"}) {
    SCOPED_TRACE(foreign);
    std::ofstream(dir + "/" + foreign) << "mine";
    EXPECT_EQ(host::prepareDumpFolder(dir),
              "will not dump into " + dir + ": it holds " + foreign + ", which no dump wrote");
    EXPECT_EQ(contents(dir + "/" + foreign), "mine");
    // The earlier dump's picture survives a refusal, so the folder has to be checked in full
    // before anything is deleted.
    EXPECT_TRUE(std::filesystem::exists(dir + "/000001.png"));
    // Removed so that the next name is the only foreign one and the message can name it.
    std::filesystem::remove(dir + "/" + foreign);
  }
  std::filesystem::create_directory(dir + "/000002.png");  // a folder is nothing a dump wrote
  EXPECT_NE(host::prepareDumpFolder(dir), "");
  EXPECT_TRUE(std::filesystem::exists(dir + "/000001.png"));
}

}  // namespace
