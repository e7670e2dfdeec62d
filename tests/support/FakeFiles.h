#pragma once
// The host file system for tests: the real one (a test keeps its files in a
// TempDir), with faults a test can inject: a disk that fills up, failing
// reads or seeks, a file that vanishes between its lookup and its opening.
#include <cerrno>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "host/lib/PosixFiles.h"

namespace testing_support {

class FakeFiles : public machine::HostFiles {
 public:
  // The disk takes this many more bytes; a write past them is short, and
  // the next one fails with ENOSPC.
  std::optional<uint64_t> diskRoom;
  int readError = 0;  // every read fails with this errno (0: none)
  int seekError = 0;  // every seek fails with this errno (0: none)
  std::set<std::string> vanishing;  // host paths removed just before they are opened
  int opens = 0, writes = 0, reads = 0;

  machine::HostResult<File> open(const std::string& path, machine::HostOpenMode mode) override {
    ++opens;
    if (vanishing.erase(path)) {
      real_.remove(path);
      return machine::HostResult<File>::fail(ENOENT);
    }
    return real_.open(path, mode);
  }
  int close(File file) override { return real_.close(file); }
  machine::HostResult<size_t> read(File file, std::span<uint8_t> into) override {
    ++reads;
    if (readError) return machine::HostResult<size_t>::fail(readError);
    return real_.read(file, into);
  }
  machine::HostResult<size_t> write(File file, std::span<const uint8_t> bytes) override {
    ++writes;
    if (diskRoom) {
      if (*diskRoom == 0) return machine::HostResult<size_t>::fail(ENOSPC);
      if (bytes.size() > *diskRoom) bytes = bytes.first(size_t(*diskRoom));
    }
    auto done = real_.write(file, bytes);
    if (done.ok() && diskRoom) *diskRoom -= done.value;
    return done;
  }
  machine::HostResult<uint64_t> seek(File file, int64_t offset, machine::HostWhence whence) override {
    if (seekError) return machine::HostResult<uint64_t>::fail(seekError);
    return real_.seek(file, offset, whence);
  }
  machine::HostResult<uint64_t> size(File file) override { return real_.size(file); }
  int truncate(File file, uint64_t length) override { return real_.truncate(file, length); }
  machine::HostResult<machine::HostEntry> stat(const std::string& path) override { return real_.stat(path); }
  bool exists(const std::string& path) override { return real_.exists(path); }
  machine::HostResult<std::vector<std::string>> list(const std::string& directory) override {
    return real_.list(directory);
  }
  int makeDirectory(const std::string& path) override { return real_.makeDirectory(path); }
  int remove(const std::string& path) override { return real_.remove(path); }
  machine::HostResult<machine::HostSpace> space(const std::string& path) override { return real_.space(path); }

 private:
  host::PosixFiles real_;
};

}  // namespace testing_support
