#pragma once
// The host file system through POSIX calls. Only regular files are opened,
// and never by a call that could wait on the outside world (a FIFO with no
// writer, a terminal): the name is looked at first and the file opened
// without blocking, then checked again. A call cut short by a signal is
// retried unless that signal asks for a Ctrl-Break.
#include "machine/HostFiles.h"

namespace host {

class PosixFiles : public machine::HostFiles {
 public:
  machine::HostResult<File> open(const std::string& path, machine::HostOpenMode mode) override;
  int close(File file) override;
  machine::HostResult<size_t> read(File file, std::span<uint8_t> into) override;
  machine::HostResult<size_t> write(File file, std::span<const uint8_t> bytes) override;
  machine::HostResult<uint64_t> seek(File file, int64_t offset, machine::HostWhence whence) override;
  machine::HostResult<uint64_t> size(File file) override;
  int truncate(File file, uint64_t length) override;
  machine::HostResult<machine::HostEntry> stat(const std::string& path) override;
  bool exists(const std::string& path) override;
  machine::HostResult<std::vector<std::string>> list(const std::string& directory) override;
  int makeDirectory(const std::string& path) override;
  int remove(const std::string& path) override;
  machine::HostResult<machine::HostSpace> space(const std::string& path) override;
};

// Opens a regular file as PosixFiles does, with the open flags given
// (O_CREAT, O_EXCL, O_TRUNC and an access mode); -1 and errno otherwise.
// For the host's own files (dumps, input scripts).
int openRegularFile(const std::string& path, int flags, unsigned permissions = 0666);

}  // namespace host
