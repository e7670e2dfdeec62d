// The host's file system: regular files only, never a wait, 64-bit sizes.
#include "host/lib/PosixFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/lib/InputFile.h"
#include "tests/support/TempDir.h"

namespace {

using machine::HostAccess;
using machine::HostCreate;
using machine::HostWhence;
using testing_support::TempDir;

// Each test starts with a five-byte regular file, an empty directory and a FIFO that has no peer.
// A plain blocking open of that FIFO would hang the run, so a test that comes back at all shows
// that nothing waited.
struct PosixFilesTest : ::testing::Test {
  PosixFilesTest() {
    std::ofstream(dir.path() + "/plain") << "hello";
    std::filesystem::create_directory(dir.path() + "/sub");
    EXPECT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0644), 0);  // nobody on the other end
  }
  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  TempDir dir;
  host::PosixFiles files;
};

TEST_F(PosixFilesTest, OnlyRegularFilesOpenAndNothingWaits) {
  // An existing name opened with Exclusive gives EEXIST whatever its kind, so the FIFO answers
  // EEXIST there and ENXIO in its other rows. ENXIO also stands for devices, while a directory
  // gives EISDIR.
  struct Case {
    std::string path;
    HostAccess access;
    HostCreate create;
    int error;
  } cases[] = {
      {at("plain"), HostAccess::Read, HostCreate::Existing, 0},
      {at("plain"), HostAccess::ReadWrite, HostCreate::Exclusive, EEXIST},
      {at("missing"), HostAccess::Read, HostCreate::Existing, ENOENT},
      {at("sub"), HostAccess::Read, HostCreate::Existing, EISDIR},
      {at("sub"), HostAccess::ReadWrite, HostCreate::Truncate, EISDIR},
      {at("fifo"), HostAccess::Read, HostCreate::Existing, ENXIO},
      {at("fifo"), HostAccess::Write, HostCreate::Existing, ENXIO},
      {at("fifo"), HostAccess::ReadWrite, HostCreate::Truncate, ENXIO},
      {at("fifo"), HostAccess::ReadWrite, HostCreate::Exclusive, EEXIST},  // a name taken, like any other
      {"/dev/null", HostAccess::Write, HostCreate::Existing, ENXIO},
      {"/dev/zero", HostAccess::ReadWrite, HostCreate::Existing, ENXIO},
  };
  for (const auto& c : cases) {
    auto file = files.open(c.path, {c.access, c.create});
    EXPECT_EQ(file.error, c.error) << c.path << " " << int(c.access);
    // Only the first row opens; a failed open has no handle to close.
    if (file.ok()) files.close(file.value);
  }
}

TEST_F(PosixFilesTest, CreatesReadsWritesAndMeasuresPastFourGigabytes) {
  auto file = files.open(at("new"), {HostAccess::ReadWrite, HostCreate::Exclusive});
  ASSERT_TRUE(file.ok());
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(files.write(file.value, bytes).value, 3u);
  // This is 4,294,971,392, which does not fit in 32 bits: an offset cut to 32 bits would land at
  // 4,096 and the size below would be far too small.
  constexpr uint64_t FAR = (4ull << 30) + 4'096;
  EXPECT_EQ(files.seek(file.value, int64_t(FAR), HostWhence::Start).value, FAR);
  EXPECT_EQ(files.write(file.value, bytes).value, 3u);  // sparse
  EXPECT_EQ(files.size(file.value).value, FAR + 3);
  // Three bytes back from the end at FAR + 3 is FAR, the start of the second write.
  EXPECT_EQ(files.seek(file.value, -3, HostWhence::End).value, FAR);
  uint8_t back[8] = {};
  // The buffer holds eight bytes but three are left, so a short read gives its count. The next
  // read starts at the end and gives 0.
  EXPECT_EQ(files.read(file.value, back).value, 3u);
  EXPECT_EQ(files.read(file.value, back).value, 0u);
  EXPECT_EQ(files.truncate(file.value, 2), 0);
  EXPECT_EQ(files.size(file.value).value, 2u);
  EXPECT_EQ(files.close(file.value), 0);

  auto entry = files.stat(at("new"));
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry.value.kind, machine::HostEntryKind::Regular);
  EXPECT_EQ(entry.value.size, 2u);
  EXPECT_EQ(files.stat(at("sub")).value.kind, machine::HostEntryKind::Directory);
  EXPECT_EQ(files.stat(at("fifo")).value.kind, machine::HostEntryKind::Other);
  EXPECT_EQ(files.stat(at("missing")).error, ENOENT);
}

TEST_F(PosixFilesTest, DirectoriesListMakeAndRemove) {
  EXPECT_EQ(files.makeDirectory(at("made")), 0);
  EXPECT_EQ(files.makeDirectory(at("made")), EEXIST);
  // The link's target does not exist, yet the link counts as existing and is listed: the entry
  // itself is looked at, not what it points to.
  std::filesystem::create_symlink(at("nowhere"), at("dangling"));
  EXPECT_TRUE(files.exists(at("dangling")));
  EXPECT_FALSE(files.exists(at("nowhere")));
  auto names = files.list(dir.path());
  ASSERT_TRUE(names.ok());
  // A directory gives its names in no fixed order, so they are sorted before comparing. The
  // expected list has no "." or "..".
  std::sort(names.value.begin(), names.value.end());
  EXPECT_EQ(names.value, (std::vector<std::string>{"dangling", "fifo", "made", "plain", "sub"}));
  EXPECT_EQ(files.list(at("plain")).error, ENOTDIR);
  EXPECT_EQ(files.remove(at("plain")), 0);
  EXPECT_EQ(files.remove(at("plain")), ENOENT);
  auto space = files.space(dir.path());
  ASSERT_TRUE(space.ok());
  EXPECT_LE(space.value.freeBytes, space.value.totalBytes);
  EXPECT_GT(space.value.totalBytes, 0u);
}

TEST_F(PosixFilesTest, AnInputScriptComesFromAFileOrAPipeAndNeverWaitsForEver) {
  std::string text;
  // An empty result means success, otherwise it is the message to show. The number is the idle
  // limit, which matters for the FIFO below, where no writer ever comes.
  EXPECT_EQ(host::readInputFile(at("plain"), 1'000'000'000, text), "");
  EXPECT_EQ(text, "hello");
  text.clear();
  EXPECT_EQ(host::readInputFile(at("fifo"), 50'000'000, text),
            "cannot read " + at("fifo") + ": nothing came within the idle limit");
  EXPECT_EQ(host::readInputFile(at("sub"), 50'000'000, text), "cannot read " + at("sub") + ": Is a directory");
  // This device would supply bytes without end, so the idle limit could not stop it; it is refused
  // for its kind.
  EXPECT_EQ(host::readInputFile("/dev/zero", 50'000'000, text), "cannot read /dev/zero: not a file or pipe");
}

}  // namespace
