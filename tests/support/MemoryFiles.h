#pragma once
// A host file system in memory, for fuzz targets and tests that run many
// short programs: a tree of directories and regular files with the contract
// of machine::HostFiles and the errno values PosixFiles gives on Linux (as a
// user who is not root: a read-only file refuses writing), on one device of
// a fixed size. keep() takes the tree and restore() puts it back, touching
// only what changed since, so that a run can be undone for the next at the
// cost of what the run did.
//
// Paths are taken from the root ("a/b" is "/a/b"); "." and ".." are
// followed, and a path that ends in "/" names a directory. There are no
// links and no other kinds of file. As on a POSIX system, a file removed
// while open stays readable and writable, and its bytes count, until it is
// closed. A memory disk holds no holes: a file's length, however it grows
// (by a write past the end, by truncate), counts against the disk's room.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/HostFiles.h"

namespace testing_support {

class MemoryFiles : public machine::HostFiles {
 public:
  // Any non-zero number: every file is on this one device.
  static constexpr uint64_t DEVICE = 0x4D454D;
  static constexpr uint64_t DEFAULT_SIZE = 64ull << 20;
  static constexpr size_t MOST_OPEN = 1024;  // then EMFILE, as a process's limit

  explicit MemoryFiles(uint64_t diskBytes = DEFAULT_SIZE);

  machine::HostResult<File> open(const std::string& path, machine::HostOpenMode mode) override;
  int close(File file) override;
  machine::HostResult<size_t> read(File file, std::span<uint8_t> into) override;
  machine::HostResult<size_t> write(File file, std::span<const uint8_t> bytes) override;
  machine::HostResult<uint64_t> seek(File file, int64_t offset, machine::HostWhence whence) override;
  machine::HostResult<uint64_t> size(File file) override;
  int truncate(File file, uint64_t length) override;
  machine::HostResult<machine::HostEntry> stat(const std::string& path) override;
  bool exists(const std::string& path) override;
  // Names come in byte order.
  machine::HostResult<std::vector<std::string>> list(const std::string& directory) override;
  int makeDirectory(const std::string& path) override;
  int remove(const std::string& path) override;
  machine::HostResult<machine::HostSpace> space(const std::string& path) override;

  // A whole file made or written over with these bytes; 0 or the errno.
  int put(const std::string& path, std::span<const uint8_t> bytes);
  // The disk takes this many more bytes from now on: a write past them is
  // short, the next one fails with ENOSPC.
  void setRoom(uint64_t bytes) { size_ = used_ + bytes; }
  uint64_t usedBytes() const { return used_; }

  // Takes the tree as it is now (files removed while open are not part of it).
  void keep();
  // The tree as kept: names, contents, identities and room. Files still
  // open are closed (their handles then fail with EBADF).
  void restore();

 private:
  struct Node {
    machine::HostEntryKind kind = machine::HostEntryKind::Regular;
    bool writable = true;
    bool named = true;     // false once removed while open
    bool changed = false;  // since keep()
    uint32_t opens = 0;
    std::vector<uint8_t> bytes;
  };
  struct Handle {
    uint64_t node = 0;  // 0: not in use
    uint64_t at = 0;
    bool read = false, write = false;
  };
  // Where a path leads: its normal form ("/" or "/a/b") and the node there
  // (0 when the last component is missing, in a directory that exists).
  struct Walk {
    int error = 0;
    std::string path;
    uint64_t node = 0;
    bool directoryNamed = false;  // the path ended in "/"
  };

  Walk walk(std::string_view path) const;
  // The same, and ENOTDIR for a file named with a "/" at the end.
  Walk walkTo(std::string_view path) const;
  Node* handleNode(File file, Handle*& handle);
  uint64_t make(const std::string& path, machine::HostEntryKind kind, bool writable);
  void release(uint64_t id);
  uint64_t room() const { return size_ > used_ ? size_ - used_ : 0; }

  std::map<std::string, uint64_t> names_;  // normal path to node
  std::map<uint64_t, Node> nodes_;
  std::vector<Handle> handles_;
  uint64_t nextNode_ = 1, size_, used_ = 0;
  bool namesChanged_ = false;

  std::map<std::string, uint64_t> keptNames_;
  std::map<uint64_t, Node> keptNodes_;
  uint64_t keptNext_ = 1, keptSize_ = 0, keptUsed_ = 0;
};

}  // namespace testing_support
