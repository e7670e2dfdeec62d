#pragma once
// The host's file system as the machine reaches it: files and directories by
// host path, failures as errno values. It knows nothing of DOS; DosFiles
// turns the errno values into the codes DOS reports.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace machine {

// A value, or an errno value (never both).
template <class T>
struct HostResult {
  T value{};
  int error = 0;
  bool ok() const { return error == 0; }
  static HostResult fail(int code) { return HostResult{T{}, code}; }
};

enum class HostAccess : uint8_t { Read, Write, ReadWrite };
enum class HostCreate : uint8_t {
  Existing,   // the file must exist
  Truncate,   // created when missing, emptied when present
  Exclusive,  // created; EEXIST when the name is taken
};
struct HostOpenMode {
  HostAccess access = HostAccess::Read;
  HostCreate create = HostCreate::Existing;
  bool readOnlyFile = false;  // a file created gets no write permission
};

enum class HostWhence : uint8_t { Start, Current, End };

enum class HostEntryKind : uint8_t { Regular, Directory, Other };
struct HostEntry {
  HostEntryKind kind = HostEntryKind::Other;
  uint64_t size = 0;
  bool writable = false;
  // Which file it is: two names of one file give the same pair. Both 0 when
  // the host cannot tell.
  uint64_t device = 0, node = 0;
};

struct HostSpace {
  uint64_t freeBytes = 0, totalBytes = 0;
};

class HostFiles {
 public:
  using File = int;  // an open file, never negative

  virtual ~HostFiles() = default;

  // Opens a regular file. Nothing else is opened, and nothing waits: a
  // directory fails with EISDIR, a FIFO, socket or device with ENXIO.
  virtual HostResult<File> open(const std::string& path, HostOpenMode mode) = 0;
  virtual int close(File file) = 0;
  // One transfer, which may be short; 0 bytes read at the end of the file.
  // EINTR when a Ctrl-Break from the outside cut the call short.
  virtual HostResult<size_t> read(File file, std::span<uint8_t> into) = 0;
  // A full disk gives a short count or ENOSPC, EFBIG or EDQUOT.
  virtual HostResult<size_t> write(File file, std::span<const uint8_t> bytes) = 0;
  // The new position from the start.
  virtual HostResult<uint64_t> seek(File file, int64_t offset, HostWhence whence) = 0;
  virtual HostResult<uint64_t> size(File file) = 0;
  // Sets the file's length.
  virtual int truncate(File file, uint64_t length) = 0;

  // What a path names, following symbolic links.
  virtual HostResult<HostEntry> stat(const std::string& path) = 0;
  // Whether the name is taken in its directory (a dangling link counts).
  virtual bool exists(const std::string& path) = 0;
  // The names in a directory, without "." and "..".
  virtual HostResult<std::vector<std::string>> list(const std::string& directory) = 0;
  virtual int makeDirectory(const std::string& path) = 0;
  // Removes a file (not a directory).
  virtual int remove(const std::string& path) = 0;
  // The space of the file system that holds the path, as its user may use it.
  virtual HostResult<HostSpace> space(const std::string& path) = 0;
};

}  // namespace machine
