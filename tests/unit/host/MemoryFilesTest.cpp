// The file system in memory keeps the host files' contract as the real one
// does: each case runs on both, on the same small tree, and must give the
// same result.
#include "tests/support/MemoryFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "host/lib/PosixFiles.h"
#include "machine/DosFiles.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace {

using machine::HostAccess;
using machine::HostCreate;
using machine::HostFiles;
using machine::HostOpenMode;
using machine::HostWhence;
using testing_support::MemoryFiles;

// The view leaves out the closing zero and owns nothing, so the text must outlive it; string
// literals do. Text with a zero inside would be cut there.
std::span<const uint8_t> Bytes(const char* text) { return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)}; }

// A failed open comes back as text, such as "error 2", so that a comparison with the expected
// contents fails and shows the error number.
std::string ReadAll(HostFiles& files, const std::string& path) {
  auto file = files.open(path, {HostAccess::Read, HostCreate::Existing});
  if (!file.ok()) return "error " + std::to_string(file.error);
  std::string text;
  // Longer files take several turns of the loop; a read of 0 bytes marks the end. A failing read
  // also stops it, and what was read so far is returned.
  uint8_t buffer[7];
  for (;;) {
    auto n = files.read(file.value, buffer);
    if (!n.ok() || n.value == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), n.value);
  }
  files.close(file.value);
  return text;
}

// A root directory holding "plain" ("hello"), "sub/inner" and the read-only "ro".
struct Backend {
  std::string name;
  // Borrowed from the fixture, which must live as long as this entry.
  HostFiles& files;
  std::string root;
  bool permissionsHold;  // false for the real files of the superuser, who may write anything

  // Joins the two as text and tidies nothing, so a trailing slash or a ".." reaches the file
  // system just as the test wrote it.
  std::string at(const std::string& path) const { return root + "/" + path; }
  // ASSERT macros return from the function they stand in, so both this method and the lambda must
  // return void.
  void build() const {
    auto write = [&](const std::string& path, const char* text, bool readOnly) {
      // Exclusive makes a leftover file an error. Read-only applies to later opens, not to this
      // handle, which is how "ro" can still be given its contents.
      auto file = files.open(at(path), {HostAccess::Write, HostCreate::Exclusive, readOnly});
      ASSERT_TRUE(file.ok()) << name << " " << path;
      ASSERT_EQ(files.write(file.value, Bytes(text)).value, std::strlen(text));
      files.close(file.value);
    };
    write("plain", "hello", false);
    // The directory has to exist before the file inside it is written.
    ASSERT_EQ(files.makeDirectory(at("sub")), 0);
    write("sub/inner", "x", false);
    write("ro", "read only", true);
  }
};

// Each test gets a new fixture and so two untouched trees, one on disk and one in memory; what a
// test changes does not reach the next one.
struct MemoryFilesTest : ::testing::Test {
  MemoryFilesTest() {
    // The memory tree needs its root made first, while TempDir supplies the real one. EXPECT is
    // used because ASSERT cannot return from a constructor.
    EXPECT_EQ(memory.makeDirectory("/t"), 0);
    // A superuser's writes are not stopped by a file's permissions, so the refusals expected for
    // "ro" would not come.
    backends.push_back({"real", real, dir.path(), geteuid() != 0});
    backends.push_back({"memory", memory, "/t", true});
    for (const Backend& b : backends) b.build();
  }
  testing_support::TempDir dir;
  host::PosixFiles real;
  MemoryFiles memory;
  // Declared last because its entries refer to the members above, which are thus built before it
  // and destroyed after it.
  std::vector<Backend> backends;
};

using Call = std::function<int(HostFiles&, const Backend&)>;

// Makes a table entry that opens the file later, once for each backend. The arguments are captured
// by copy because they are gone by then. The call gives the error number, 0 for success, and
// closes what it opened so that no row leaves a handle behind.
Call Open(const std::string& path, HostAccess access, HostCreate create) {
  return [=](HostFiles& f, const Backend& b) {
    auto file = f.open(b.at(path), {access, create});
    if (file.ok()) f.close(file.value);
    return file.error;
  };
}

// All rows run in order on one tree, so a row that succeeds changes what later rows find. That is
// why "ro" is removed only after the rows that open it, and why the directory "new/" is made after
// the attempt to create a file of that name.
TEST_F(MemoryFilesTest, EveryCallFailsAsOnTheHost) {
  // One character more than the 255 that common Unix file systems allow in a name.
  const std::string longName(256, 'n');
  struct Case {
    const char* what;
    // Paths must be walked step by step: "plain/../plain" fails because plain is no directory, and
    // "missing/../plain" because missing is not there. Folding ".." away as text first would
    // wrongly open both.
    Call call;
    // A trailing slash gives EISDIR when a file is to be created, ENOTDIR when an existing file is
    // opened or removed, and is accepted when a directory is made.
    int error;
    // Set for the two rows in which only the file's permissions cause the error.
    bool needsPermissions = false;
  } cases[] = {
      {"open an existing file", Open("plain", HostAccess::Read, HostCreate::Existing), 0},
      {"open a missing file", Open("missing", HostAccess::Read, HostCreate::Existing), ENOENT},
      {"create over a file, exclusively", Open("plain", HostAccess::ReadWrite, HostCreate::Exclusive), EEXIST},
      {"create over a directory, exclusively", Open("sub", HostAccess::ReadWrite, HostCreate::Exclusive), EEXIST},
      {"open a directory", Open("sub", HostAccess::Read, HostCreate::Existing), EISDIR},
      {"truncate a directory", Open("sub", HostAccess::ReadWrite, HostCreate::Truncate), EISDIR},
      {"create in a missing directory", Open("missing/new", HostAccess::Write, HostCreate::Truncate), ENOENT},
      {"create inside a file", Open("plain/new", HostAccess::Write, HostCreate::Truncate), ENOTDIR},
      {"create a name ending in /", Open("new/", HostAccess::Write, HostCreate::Truncate), EISDIR},
      {"create a file's name ending in /", Open("plain/", HostAccess::Write, HostCreate::Exclusive), EISDIR},
      {"open a file's name ending in /", Open("plain/", HostAccess::Read, HostCreate::Existing), ENOTDIR},
      {"open through . and ..", Open("sub/./../plain", HostAccess::Read, HostCreate::Existing), 0},
      {"open through a file's ..", Open("plain/../plain", HostAccess::Read, HostCreate::Existing), ENOTDIR},
      {"open through a missing ..", Open("missing/../plain", HostAccess::Read, HostCreate::Existing), ENOENT},
      {"open a name too long", Open(longName, HostAccess::Read, HostCreate::Existing), ENAMETOOLONG},
      {"read a read-only file", Open("ro", HostAccess::Read, HostCreate::Existing), 0},
      {"write a read-only file", Open("ro", HostAccess::Write, HostCreate::Existing), EACCES, true},
      {"empty a read-only file", Open("ro", HostAccess::ReadWrite, HostCreate::Truncate), EACCES, true},
      {"stat a missing file", [](HostFiles& f, const Backend& b) { return f.stat(b.at("missing")).error; }, ENOENT},
      {"stat inside a file", [](HostFiles& f, const Backend& b) { return f.stat(b.at("plain/x")).error; }, ENOTDIR},
      {"stat inside a missing directory",
       [](HostFiles& f, const Backend& b) { return f.stat(b.at("missing/x")).error; }, ENOENT},
      {"list a file", [](HostFiles& f, const Backend& b) { return f.list(b.at("plain")).error; }, ENOTDIR},
      {"list a missing directory", [](HostFiles& f, const Backend& b) { return f.list(b.at("missing")).error; },
       ENOENT},
      {"make a directory over a file", [](HostFiles& f, const Backend& b) { return f.makeDirectory(b.at("plain")); },
       EEXIST},
      {"make a directory over one", [](HostFiles& f, const Backend& b) { return f.makeDirectory(b.at("sub/")); },
       EEXIST},
      {"make a directory in a missing one",
       [](HostFiles& f, const Backend& b) { return f.makeDirectory(b.at("missing/x")); }, ENOENT},
      {"make a directory inside a file",
       [](HostFiles& f, const Backend& b) { return f.makeDirectory(b.at("plain/x")); }, ENOTDIR},
      {"make a directory named with /", [](HostFiles& f, const Backend& b) { return f.makeDirectory(b.at("new/")); },
       0},
      {"remove a directory", [](HostFiles& f, const Backend& b) { return f.remove(b.at("sub")); }, EISDIR},
      {"remove a missing file", [](HostFiles& f, const Backend& b) { return f.remove(b.at("missing")); }, ENOENT},
      {"remove a file's name ending in /", [](HostFiles& f, const Backend& b) { return f.remove(b.at("plain/")); },
       ENOTDIR},
      {"remove a read-only file", [](HostFiles& f, const Backend& b) { return f.remove(b.at("ro")); }, 0},
      {"the space of a missing directory",
       [](HostFiles& f, const Backend& b) { return f.space(b.at("missing")).error; }, ENOENT},
  };
  for (const Backend& b : backends) {
    for (const Case& c : cases) {
      // Leaves these rows out for the real files when the superuser runs the test; the memory
      // files are still checked.
      if (c.needsPermissions && !b.permissionsHold) continue;
      EXPECT_EQ(c.call(b.files, b), c.error) << b.name << ": " << c.what;
    }
  }
}

// Every row opens "plain" anew, and the rows that try to write or truncate it are refused. The
// file therefore keeps its 5 bytes, and seeking -6 from the end aims at -1, before the start.
TEST_F(MemoryFilesTest, AHandleDoesOnlyWhatItWasOpenedFor) {
  using HandleCall = std::function<int(HostFiles&, HostFiles::File)>;
  // Shared by the lambdas that read, which capture it by reference; its contents are not looked
  // at.
  uint8_t buffer[4];
  struct Case {
    const char* what;
    HostAccess access;
    HandleCall call;
    int error;
  } cases[] = {
      {"read a handle for writing", HostAccess::Write, [&](HostFiles& f, int h) { return f.read(h, buffer).error; },
       EBADF},
      {"write a handle for reading", HostAccess::Read,
       [](HostFiles& f, int h) { return f.write(h, Bytes("x")).error; }, EBADF},
      {"truncate a handle for reading", HostAccess::Read, [](HostFiles& f, int h) { return f.truncate(h, 0); },
       EINVAL},
      {"seek before the start", HostAccess::Read,
       [](HostFiles& f, int h) { return f.seek(h, -1, HostWhence::Start).error; }, EINVAL},
      {"seek before the start from the end", HostAccess::Read,
       [](HostFiles& f, int h) { return f.seek(h, -6, HostWhence::End).error; }, EINVAL},
      {"read a closed handle", HostAccess::Read,
       [&](HostFiles& f, int h) {
         // No open comes between the close and the read, so the number cannot have been given to
         // another file.
         f.close(h);
         return f.read(h, buffer).error;
       },
       EBADF},
      {"close a handle twice", HostAccess::Read,
       [](HostFiles& f, int h) {
         f.close(h);
         // The result of the second close is the one checked.
         return f.close(h);
       },
       EBADF},
      {"measure a closed handle", HostAccess::ReadWrite,
       [](HostFiles& f, int h) {
         f.close(h);
         return f.size(h).error;
       },
       EBADF},
  };
  for (const Backend& b : backends) {
    for (const Case& c : cases) {
      auto file = b.files.open(b.at("plain"), {c.access, HostCreate::Existing});
      ASSERT_TRUE(file.ok()) << b.name;
      EXPECT_EQ(c.call(b.files, file.value), c.error) << b.name << ": " << c.what;
      // For rows that closed the handle themselves this is one close more, whose error is ignored.
      // It keeps the other rows from leaving handles open.
      b.files.close(file.value);
    }
  }
}

// The steps build on each other: each one starts from the position and the size the last one left,
// so their order cannot be changed.
TEST_F(MemoryFilesTest, WritesPastTheEndLeaveZerosAndARemovedFileLivesWhileOpen) {
  for (const Backend& b : backends) {
    HostFiles& f = b.files;
    auto file = f.open(b.at("plain"), {HostAccess::ReadWrite, HostCreate::Existing});
    ASSERT_TRUE(file.ok());
    // Two past the end of "hello" is 5 + 2 = 7. The seek alone is not an error.
    EXPECT_EQ(f.seek(file.value, 2, HostWhence::End).value, 7u);
    // The byte lands at offset 7, so the size becomes 8 and the skipped offsets 5 and 6 must read
    // as zeros.
    EXPECT_EQ(f.write(file.value, Bytes("!")).value, 1u);
    EXPECT_EQ(f.size(file.value).value, 8u);
    // The write left the position at 8, and 8 - 3 = 5 is where the gap starts.
    EXPECT_EQ(f.seek(file.value, -3, HostWhence::Current).value, 5u);
    uint8_t back[8] = {};
    // Only 3 bytes remain, so the read is short though the buffer has room for 8; the read after
    // it gives 0, which is the end and not an error.
    EXPECT_EQ(f.read(file.value, back).value, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 3), std::string("\0\0!", 3)) << b.name;
    EXPECT_EQ(f.read(file.value, back).value, 0u);
    // Truncating works both ways: it first grows the file from 8 to 10 bytes, then cuts it to the
    // 4 of "hell".
    EXPECT_EQ(f.truncate(file.value, 10), 0);
    EXPECT_EQ(f.truncate(file.value, 4), 0);
    // A change made through the handle shows at once under the path, without a close.
    EXPECT_EQ(f.stat(b.at("plain")).value.size, 4u);

    // From here the name is gone but the handle still reaches the contents, as POSIX has it for an
    // open file.
    EXPECT_EQ(f.remove(b.at("plain")), 0);
    EXPECT_FALSE(f.exists(b.at("plain")));
    // The earlier reads ran to the old end, so the position must go back before the 4 remaining
    // bytes can be read.
    EXPECT_EQ(f.seek(file.value, 0, HostWhence::Start).value, 0u);
    EXPECT_EQ(f.read(file.value, back).value, 4u) << b.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4), "hell");
    EXPECT_EQ(f.close(file.value), 0);
    auto names = f.list(b.root);
    ASSERT_TRUE(names.ok());
    // A real directory lists its names in no promised order. The comparison also shows that "."
    // and ".." are not among them.
    std::sort(names.value.begin(), names.value.end());
    EXPECT_EQ(names.value, (std::vector<std::string>{"ro", "sub"})) << b.name;
    EXPECT_EQ(ReadAll(f, b.at("sub/inner")), "x");
  }
}

// A file is known by its device and node together. Two paths to one file must agree in both, and
// two files in one tree must differ in node.
TEST_F(MemoryFilesTest, OneFileHasOneIdentityAndDosSeesTwoNamesOfItAsOne) {
  for (const Backend& b : backends) {
    auto plain = b.files.stat(b.at("plain")), again = b.files.stat(b.at("sub/../plain")), ro = b.files.stat(b.at("ro"));
    ASSERT_TRUE(plain.ok() && again.ok() && ro.ok());
    // A node of 0 would not identify a file, so neither backend may give one.
    EXPECT_NE(plain.value.node, 0u);
    EXPECT_EQ(plain.value.device, again.value.device);
    EXPECT_EQ(plain.value.node, again.value.node) << b.name;
    EXPECT_NE(plain.value.node, ro.value.node) << b.name;
    EXPECT_EQ(plain.value.size, 5u);
    EXPECT_EQ(b.files.stat(b.at("sub")).value.kind, machine::HostEntryKind::Directory);
    // For the superuser even "ro" may count as writable, so the flags mean something only where
    // permissions hold.
    if (b.permissionsHold) {
      EXPECT_TRUE(plain.value.writable);
      EXPECT_FALSE(ro.value.writable) << b.name;
    }
  }
  // A host whose files are the fixture's memory tree, held by reference; DosFiles then works on
  // the same files that were built there.
  struct MemoryHost : testing_support::FakeHost {
    HostFiles& files() override { return disk; }
    MemoryFiles& disk;
    explicit MemoryHost(MemoryFiles& d) : disk(d) {}
  } host(memory);
  machine::DosFiles dos(host);
  dos.mapDrive('C', "/t");
  // D: is a folder inside what C: shows, so "inner" can be reached by two DOS paths on different
  // drives.
  dos.mapDrive('D', "/t/sub");
  // Case and ".." must not matter: both names lead to the lower-case host file "plain".
  EXPECT_TRUE(dos.sameFile("C:\\PLAIN", "c:\\sub\\..\\plain"));
  EXPECT_TRUE(dos.sameFile("C:\\SUB\\INNER", "D:\\inner"));
  EXPECT_FALSE(dos.sameFile("C:\\PLAIN", "C:\\RO"));
  // A missing file is the same as nothing; the answer is a plain false.
  EXPECT_FALSE(dos.sameFile("C:\\PLAIN", "C:\\MISSING"));
}

// The room is followed byte by byte: writes use it up, cutting gives it back, and writing in place
// leaves it alone.
TEST(MemoryFilesRoom, AWritePastTheRoomIsShortAndTheNextFails) {
  MemoryFiles files;
  auto file = files.open("/f", {HostAccess::ReadWrite, HostCreate::Truncate});
  ASSERT_TRUE(file.ok());
  files.setRoom(5);
  // Of 8 bytes only 5 fit. The short count is a success; the error comes with the next write,
  // which can place nothing.
  EXPECT_EQ(files.write(file.value, Bytes("12345678")).value, 5u);
  EXPECT_EQ(files.write(file.value, Bytes("9")).error, ENOSPC);
  EXPECT_EQ(files.space("/").value.freeBytes, 0u);
  // Writing over what is there takes no room; growing does, a gap included.
  EXPECT_EQ(files.seek(file.value, 1, HostWhence::Start).value, 1u);
  EXPECT_EQ(files.write(file.value, Bytes("ab")).value, 2u);
  // Growing from 5 to 6 bytes needs one that is not there. Truncate reports this as EFBIG, where a
  // write gives ENOSPC.
  EXPECT_EQ(files.truncate(file.value, 6), EFBIG);
  // Cutting from 5 bytes to 2 frees 3.
  EXPECT_EQ(files.truncate(file.value, 2), 0);
  EXPECT_EQ(files.space("/").value.freeBytes, 3u);
  EXPECT_EQ(files.seek(file.value, 4, HostWhence::Start).value, 4u);
  // The gap at offsets 2 and 3 takes two of the 3 free bytes, so one is left and only the "x" is
  // written, which makes the size 5 again.
  EXPECT_EQ(files.write(file.value, Bytes("xyz")).value, 1u);
  EXPECT_EQ(files.size(file.value).value, 5u);
  // A removed file's bytes come back when it is closed, not before.
  EXPECT_EQ(files.remove("/f"), 0);
  EXPECT_EQ(files.space("/").value.freeBytes, 0u);
  files.close(file.value);
  EXPECT_EQ(files.space("/").value.freeBytes, 5u);
  // Six bytes against a room of 5: put fails instead of reporting a short write.
  EXPECT_EQ(files.put("/g", Bytes("123456")), ENOSPC);
}

TEST(MemoryFilesKeep, RestoreUndoesEverythingSinceKeepAndCanBeRepeated) {
  MemoryFiles files;
  ASSERT_EQ(files.makeDirectory("/d"), 0);
  ASSERT_EQ(files.put("/d/a", Bytes("first")), 0);
  ASSERT_EQ(files.put("/d/b", Bytes("second")), 0);
  // Counted from this call on: the 11 bytes already stored do not lessen the 100 that must be free
  // afterwards.
  files.setRoom(100);
  files.keep();
  // Remembered because a restored file must keep its identity, not just its contents.
  uint64_t nodeA = files.stat("/d/a").value.node;
  // Checks the whole kept state: names, contents, node and room. The lists are compared unsorted,
  // so the memory files must give their names in this order. It changes nothing itself and can run
  // after each restore.
  auto kept = [&] {
    EXPECT_EQ(files.list("/").value, std::vector<std::string>{"d"});
    EXPECT_EQ(files.list("/d").value, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadAll(files, "/d/a"), "first");
    EXPECT_EQ(ReadAll(files, "/d/b"), "second");
    EXPECT_EQ(files.stat("/d/a").value.node, nodeA);
    EXPECT_EQ(files.space("/").value.freeBytes, 100u);
  };
  // Repeated because a restore must not use up or alter the kept state; a first restore could
  // succeed and still spoil the next.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Kept open across the restore on purpose, to see what becomes of a handle whose file was
    // removed.
    auto open = files.open("/d/b", {HostAccess::ReadWrite, HostCreate::Existing});
    ASSERT_TRUE(open.ok());
    EXPECT_EQ(files.remove("/d/b"), 0);  // removed while open
    // Covers each kind of change: contents replaced by longer ones, a new directory, a file in it,
    // and a file at the root.
    EXPECT_EQ(files.put("/d/a", Bytes("changed and longer")), 0);
    EXPECT_EQ(files.makeDirectory("/d/new"), 0);
    EXPECT_EQ(files.put("/d/new/c", Bytes("made")), 0);
    EXPECT_EQ(files.put("/top", Bytes("made")), 0);
    files.restore();
    kept();
    EXPECT_FALSE(files.exists("/top"));
    EXPECT_EQ(files.size(open.value).error, EBADF);  // closed by the restore
    // The name belonged to a directory before the restore. A file can take it only if that
    // directory is truly gone, and the next restore must remove the file too.
    EXPECT_EQ(files.put("/d/new", Bytes("a name free again")), 0);
    files.restore();
    kept();
  }
}

}  // namespace
