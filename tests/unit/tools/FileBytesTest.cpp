// Whole files in and out: special files are refused at once, and a write
// that cannot finish leaves the old file as it was and nothing beside it.
#include "tools/lib/FileBytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(size_t n, uint8_t value) { return std::vector<uint8_t>(n, value); }

// Directory iteration has no fixed order, so the names are sorted before they are compared.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Opening a FIFO without a partner normally blocks and /dev/zero never ends, so code that does not
// look at the file type first would hang here instead of failing.
TEST(FileBytes, SpecialFilesAreRefusedWithoutWaitingOrReadingForever) {
  testing_support::TempDir dir;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // nobody ever writes to it or reads it
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    std::string error;
    EXPECT_FALSE(tools::readWholeFile(path, error)) << path;
    EXPECT_EQ(error, "cannot read " + path + ": not a regular file");
  }
  struct Case {
    std::string path, error;
  } writes[] = {{fifo, "cannot write " + fifo + ": not a regular file"},
                {"/dev/null", "cannot write /dev/null: not a regular file"},
                {dir.path(), "cannot write " + dir.path() + ": Is a directory"}};
  for (const Case& c : writes) {
    std::string error;
    EXPECT_FALSE(tools::writeWholeFile(c.path, bytesOf(10, 1), error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  // Putting a finished file in the target's place would, with enough rights, turn the device into
  // a regular file.
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // not replaced by a file
  // The refused writes must not leave a partial or temporary file in the directory either.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fifo"});
}

TEST(FileBytes, AWriteThatCannotFinishKeepsTheOldFileAndLeavesNothingBeside) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/out.flc";
  std::string error;
  ASSERT_TRUE(tools::writeWholeFile(path, bytesOf(100, 7), error)) << error;
  // A file size limit stands for a full disk; without the signal's default
  // action the write fails with EFBIG.
  auto* saved = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  struct rlimit small = limit;
  // Only the soft limit is lowered, so the process may raise it again. 4096 lies between the 100
  // old bytes and the 10000 new ones, so the first write fits and the second cannot.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = tools::writeWholeFile(path, bytesOf(10000, 9), error);
  // The limit and the signal action hold for the whole process, so both are restored before any
  // check can report or leave the test.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write " + path + ": File too large");
  std::string readError;
  EXPECT_EQ(tools::readWholeFile(path, readError), bytesOf(100, 7));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.flc"});
}

TEST(FileBytes, AFileIsReplacedThroughItsLinkKeepingItsPermissions) {
  testing_support::TempDir dir;
  const std::string real = dir.path() + "/real.flc", link = dir.path() + "/link.flc";
  std::string error;
  ASSERT_TRUE(tools::writeWholeFile(real, bytesOf(5, 1), error)) << error;
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  // The link's target is relative and is resolved from the link's own directory, not from the
  // working directory.
  ASSERT_EQ(symlink("real.flc", link.c_str()), 0);
  ASSERT_TRUE(tools::writeWholeFile(link, bytesOf(3, 2), error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(tools::readWholeFile(real, error), bytesOf(3, 2));
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions, which a newly created
  // file would not normally have as 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
