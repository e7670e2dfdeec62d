/*
 * Drives the DOS file layer over a real temporary directory mapped as drive D, so that name
 * lookup, handles, positions and error codes are checked against files the host really holds.
 * Results carry either a value or a DOS error code, and a handle got from open or create is passed
 * on to read, write, seek and close. Disk limits and I/O faults come from the fake host, whose
 * fields a test sets between calls. Each test starts with a fresh tree holding one five-byte file.
 */
#include "machine/DosFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/FakeHost.h"

using namespace machine;

namespace {

struct Files : ::testing::Test {
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/flick-dosfiles-XXXXXX";
    root = mkdtemp(tmpl);
    // The mixed case matters: the tests ask for GAMES or games, which an exact match on a
    // case-sensitive host would miss.
    mkdir((root + "/Games").c_str(), 0755);
    std::ofstream(root + "/Games/Intro.flc") << "hello";
    files.mapDrive('D', root);
    files.setCurrentDrive('D');
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  testing_support::FakeHost host;
  DosFiles files{host};
  std::string root;
};

// Upper and lower case, both kinds of slash, a path relative to the drive's current directory, and
// "." all lead to one host path. Going up past the root with ".." stays at the root instead of
// leaving the mapped directory.
TEST_F(Files, FindsEachComponentRegardlessOfCase) {
  for (const char* name : {"D:\\GAMES\\INTRO.FLC", "games/intro.flc", "\\Games\\Intro.FLC", "D:GAMES\\.\\INTRO.FLC",
                           "D:\\..\\..\\GAMES\\INTRO.FLC"}) {
    auto r = files.resolve(name);
    ASSERT_TRUE(r.ok()) << name;
    EXPECT_TRUE(r.value.exists) << name;
    EXPECT_EQ(r.value.hostPath, root + "/Games/Intro.flc") << name;
  }
}

// A missing last component is "file not found", while a missing directory, a file used as a
// directory or an unmapped drive is "path not found". Opening an existing directory is "access
// denied". The handles tried afterwards were never opened here.
TEST_F(Files, ReportsTheCodesDosGives) {
  struct Case {
    const char* name;
    uint16_t error;
  } cases[] = {
      {"D:\\GAMES\\NONE.FLC", DOS_FILE_NOT_FOUND},
      {"D:\\NODIR\\INTRO.FLC", DOS_PATH_NOT_FOUND},
      {"D:\\GAMES\\INTRO.FLC\\X", DOS_PATH_NOT_FOUND},
      {"D:\\GAMES", DOS_ACCESS_DENIED},
      {"Q:\\X", DOS_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) EXPECT_EQ(files.open(c.name, 0).error, c.error) << c.name;
  EXPECT_EQ(files.close(99), DOS_INVALID_HANDLE);
  EXPECT_EQ(files.close(7), DOS_INVALID_HANDLE);
  uint8_t buf[4];
  EXPECT_EQ(files.read(12, buf).error, DOS_INVALID_HANDLE);
}

// Opening the same file again takes another handle each time, so one file is enough to fill the
// table. The handles below FIRST_FILE_HANDLE are not available to files.
TEST_F(Files, RunsOutOfHandlesAtTheFifteenthFile) {
  int opened = 0;
  for (;;) {
    auto h = files.open("GAMES\\INTRO.FLC", 0);
    if (!h.ok()) {
      EXPECT_EQ(h.error, DOS_NO_HANDLES);
      break;
    }
    ++opened;
  }
  EXPECT_EQ(opened, DosFiles::HANDLE_COUNT - DosFiles::FIRST_FILE_HANDLE);
  files.closeAll();
  EXPECT_EQ(files.openFileCount(), 0);
}

// The third argument of seek is the origin: 0 the start, 1 the current position, 2 the end. Six
// bytes are written, the seek to 2 before the end lands on 4, and the empty write cuts the file
// there. The later read asks for 8 bytes and gets the 4 that remain.
TEST_F(Files, ReadsWritesSeeksAndTruncatesAsDos) {
  auto h = files.create("games\\New.dat", 0);
  ASSERT_TRUE(h.ok());
  const uint8_t data[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(files.write(h.value, data).value, 6);
  EXPECT_EQ(files.seek(h.value, -2, 2).value, 4u);
  EXPECT_EQ(files.write(h.value, {}).value, 0);  // count 0 ends the file here
  EXPECT_EQ(files.seek(h.value, 0, 2).value, 4u);
  EXPECT_EQ(files.seek(h.value, 0, 0).value, 0u);
  uint8_t back[8] = {};
  EXPECT_EQ(files.read(h.value, back).value, 4);
  EXPECT_EQ(back[3], 4);
  EXPECT_EQ(files.seek(h.value, -1, 0).value, 0xFFFFFFFFu);  // from the start, the offset is unsigned
  EXPECT_EQ(files.close(h.value), 0);
  struct stat st;
  ASSERT_EQ(stat((root + "/Games/New.dat").c_str(), &st), 0);  // created with the name as given
  EXPECT_EQ(st.st_size, 4);
}

// The file made by the first call stays on disk, so the second call has to choose another name.
// The directory may be given with or without its trailing backslash, and the full DOS path comes
// back in the string.
TEST_F(Files, UniqueNamesDoNotCollide) {
  std::string a, b;
  auto ha = files.createUnique("D:\\GAMES\\", a);
  auto hb = files.createUnique("D:\\GAMES", b);
  ASSERT_TRUE(ha.ok() && hb.ok());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("D:\\GAMES\\", 0), 0u);
  EXPECT_EQ(files.remove(a), 0);
  EXPECT_EQ(files.remove(a), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(files.createUnique("D:\\NODIR\\", a).error, DOS_PATH_NOT_FOUND);
}

// Handle 1 goes to the host's output and handle 2 to its error stream, with no open beforehand. CR
// LF must arrive as two bytes, untranslated.
TEST_F(Files, ConsoleHandlesReachTheHostByteForByte) {
  const uint8_t text[] = {'h', 'i', '\r', '\n'};
  EXPECT_EQ(files.write(1, text).value, 4);
  EXPECT_EQ(files.write(2, std::span(text, 2)).value, 2);
  EXPECT_EQ(host.out, "hi\r\n");
  EXPECT_EQ(host.err, "hi");
}

// The first path lies under both C and D, and D wins because its root is the deeper one. A path
// outside D's root falls to C, which here stands for the host's root directory. Setting the
// current host directory also sets the DOS directory, so a bare name is then found in Games.
TEST_F(Files, DosPathsOfHostPathsUseTheDeepestDrive) {
  EXPECT_EQ(files.dosPathOf(root + "/Games/Intro.flc"), "D:\\Games\\Intro.flc");
  EXPECT_EQ(files.dosPathOf("/etc/passwd"), "C:\\etc\\passwd");
  files.setCurrentHostDirectory(root + "/Games");
  EXPECT_EQ(files.currentDrive(), 'D');
  EXPECT_TRUE(files.resolve("INTRO.FLC").value.exists);
}

// Identity belongs to the file on the host, not to its name or contents: a second drive letter or
// a hard link still gives the same file. A name that leads to no file is not the same as anything,
// even itself.
TEST_F(Files, SameFileFollowsDrivesCaseAndLinks) {
  std::ofstream(root + "/Games/Other.flc") << "hello";
  ASSERT_EQ(::link((root + "/Games/Intro.flc").c_str(), (root + "/Linked.flc").c_str()), 0);
  files.mapDrive('E', root + "/Games");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"D:\\GAMES\\INTRO.FLC", "D:\\GAMES\\INTRO.FLC", true},
      {"D:\\GAMES\\INTRO.FLC", "e:\\intro.flc", true},
      {"D:\\GAMES\\INTRO.FLC", "D:\\LINKED.FLC", true},
      {"D:\\GAMES\\INTRO.FLC", "D:\\GAMES\\OTHER.FLC", false},  // same bytes, another file
      {"D:\\GAMES\\MISSING.FLC", "D:\\GAMES\\MISSING.FLC", false},
      {"Q:\\INTRO.FLC", "D:\\GAMES\\INTRO.FLC", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files.sameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// With room for 10 bytes, the first write of 16 stores 10 and the second stores 0, both with
// DOS_OK. A program can detect a full disk only by comparing the count with what it asked for.
TEST_F(Files, AFullDiskGivesAShortCountAndNoError) {
  auto h = files.create("GAMES\\FULL.DAT", 0);
  ASSERT_TRUE(h.ok());
  host.fs.diskRoom = 10;
  const uint8_t data[16] = {};
  auto first = files.write(h.value, data);
  EXPECT_EQ(first.error, DOS_OK);
  EXPECT_EQ(first.value, 10);
  auto second = files.write(h.value, data);
  EXPECT_EQ(second.error, DOS_OK);
  EXPECT_EQ(second.value, 0);
  EXPECT_EQ(files.seek(h.value, 0, 2).value, 10u);
}

// Each injected fault lasts until its field is set back to 0. The handle outlives the faults, and
// its position has not moved: the last read still gets all 5 bytes from the start.
TEST_F(Files, HostFaultsBecomeTheCodesDosGives) {
  auto h = files.open("GAMES\\INTRO.FLC", 0);
  ASSERT_TRUE(h.ok());
  uint8_t buf[8];
  host.fs.readError = EIO;
  EXPECT_EQ(files.read(h.value, buf).error, DOS_READ_FAULT);
  host.fs.readError = 0;
  host.fs.seekError = EINVAL;  // a file whose end cannot be found (a /proc file)
  EXPECT_EQ(files.seek(h.value, 0, 2).error, DOS_INVALID_DATA);
  EXPECT_EQ(files.seek(h.value, 0, 1).error, DOS_INVALID_DATA);
  host.fs.seekError = 0;
  EXPECT_EQ(files.read(h.value, buf).value, 5);

  // Found by the lookup, gone when it is opened.
  host.fs.vanishing.insert(root + "/Games/Intro.flc");
  EXPECT_EQ(files.open("GAMES\\INTRO.FLC", 0).error, DOS_FILE_NOT_FOUND);
}

// Opening a pipe that has no writer would normally wait for one, so a layer that simply opened it
// would hang the test here. Devices and directories are refused as well, for create as for open,
// and a refusal must not leave a handle taken.
TEST_F(Files, OnlyRegularFilesOpenAndNoneBlocks) {
  ASSERT_EQ(mkfifo((root + "/Games/pipe").c_str(), 0644), 0);  // nobody writes to it
  files.mapDrive('E', "/dev");
  struct Case {
    const char* name;
    uint8_t mode;  // 0xFF: create
  } cases[] = {{"GAMES\\PIPE", 0}, {"GAMES\\PIPE", 1}, {"GAMES\\PIPE", 2}, {"GAMES\\PIPE", 0xFF},
               {"E:\\NULL", 0},    {"E:\\URANDOM", 2},  {"E:\\ZERO", 0xFF}, {"GAMES", 0xFF}};
  for (const auto& c : cases) {
    auto h = c.mode == 0xFF ? files.create(c.name, 0) : files.open(c.name, c.mode);
    EXPECT_EQ(h.error, DOS_ACCESS_DENIED) << c.name << " " << int(c.mode);
  }
  EXPECT_EQ(files.openFileCount(), 0);
}

// DOS positions have 32 bits, so an end at 4 GB or beyond is reported as 0xFFFFFFFF.
TEST_F(Files, PositionsPastFourGigabytesStopAtTheLastOneDosCanGive) {
  for (uint64_t size : {4ull << 30, (4ull << 30) + 4'096}) {
    std::filesystem::resize_file(root + "/Games/Intro.flc", size);  // sparse
    auto h = files.open("GAMES\\INTRO.FLC", 0);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(files.seek(h.value, 0, 2).value, 0xFFFFFFFFu) << size;
    // Counted from the capped end, not the real size: 0xFFFFFFFF - 0xFFF = 0xFFFFF000, the same
    // for both sizes.
    EXPECT_EQ(files.seek(h.value, -4'095, 2).value, 0xFFFFF000u) << size;
    EXPECT_EQ(files.seek(h.value, 0x7FFFFFFF, 1).value, 0xFFFFFFFFu) << size;
    EXPECT_EQ(files.seek(h.value, -0x10, 0).value, 0xFFFFFFF0u) << size;
    files.close(h.value);
  }
}

// Free space is given in whole clusters, so the product may fall a little below the override but
// never above it. A terabyte is reported as at most 2 GB less one byte.
TEST_F(Files, FreeSpaceFollowsTheOverrideAndTheDosLimit) {
  files.setFreeBytes('D', 1'000'000);
  auto f = files.freeSpace('D');
  ASSERT_TRUE(f.ok());
  uint64_t bytes = uint64_t(f.value.freeClusters) * f.value.sectorsPerCluster * f.value.bytesPerSector;
  EXPECT_LE(bytes, 1'000'000u);
  EXPECT_GT(bytes, 900'000u);
  files.setFreeBytes('D', 1ull << 40);
  f = files.freeSpace('D');
  bytes = uint64_t(f.value.freeClusters) * f.value.sectorsPerCluster * f.value.bytesPerSector;
  EXPECT_LE(bytes, 0x7FFFFFFFu);
  EXPECT_EQ(files.freeSpace('Q').error, DOS_INVALID_DRIVE);
}

}  // namespace

namespace {

// The first five handles are not available to files, so a table of 40 takes 35. Closing all files
// also brings the table back to its default size.
TEST_F(Files, HandleTableGrowsOnRequestButNeverDropsOpenHandles) {
  EXPECT_EQ(files.setHandleCount(256), DOS_NO_HANDLES);
  EXPECT_EQ(files.setHandleCount(40), 0);
  std::vector<uint16_t> handles;
  for (auto h = files.open("GAMES\\INTRO.FLC", 0); h.ok(); h = files.open("GAMES\\INTRO.FLC", 0))
    handles.push_back(h.value);
  EXPECT_EQ(handles.size(), 35u);
  EXPECT_EQ(files.setHandleCount(20), DOS_NO_HANDLES);  // handles 20-39 are in use
  files.closeAll();
  EXPECT_EQ(files.handleCount(), DosFiles::HANDLE_COUNT);
}

}  // namespace
