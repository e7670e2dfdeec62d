/*
 * Carries out the machine's file requests with POSIX calls and hands back either a value or the
 * errno of the failed call. A file is opened through openRegularFile, which refuses whatever is
 * not a regular file; the descriptor it gives is the File that the other calls take. Calls that
 * can block go through restartUnlessBreak, so that a stray signal does not show up as a file
 * error.
 */
#include "host/lib/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "host/lib/Signals.h"

namespace host {

using machine::HostResult;

namespace {

// Runs a call again when a signal cut it short, unless the signal asked
// the program to stop: then the caller sees EINTR and ends as a break.
template <class Call>
auto restartUnlessBreak(Call call) {
  // errno is left as the failed call set it, for the caller to read. Any call that returns a
  // negative number on failure can be passed in.
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR || signalBreakPending()) return result;
  }
}

// EISDIR for a directory, ENXIO for anything else that is not a regular file.
int notRegularError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENXIO; }

// Must follow the failed call directly, before another call can change errno.
template <class T>
HostResult<T> failWithErrno() {
  return HostResult<T>::fail(errno);
}

}  // namespace

int openRegularFile(const std::string& path, int flags, unsigned permissions) {
  struct stat st;
  // Looked at first, so that a device is never opened at all (an exclusive
  // creation opens nothing that exists).
  bool exclusive = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  // A failed stat is not an error yet: the file may be about to be created, and otherwise open
  // reports the reason itself.
  if (!exclusive && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = notRegularError(st.st_mode);
    return -1;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO that took the file's place. It is needed for
  // the open alone and is taken off again below.
  int fd = restartUnlessBreak(
      [&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(permissions)); });
  if (fd < 0) return -1;
  // The name may have changed hands since it was looked at.
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : notRegularError(st.st_mode);
  if (error != 0) {
    ::close(fd);
    // Set after the close, which may change errno itself.
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

HostResult<PosixFiles::File> PosixFiles::open(const std::string& path, machine::HostOpenMode mode) {
  // Both tables are indexed by the enum's number, so their order must follow the enums in
  // HostOpenMode. The permissions count only when the file is created, less the umask; a file
  // created with 0444 can still be written through this descriptor.
  static constexpr int ACCESS[] = {O_RDONLY, O_WRONLY, O_RDWR};
  static constexpr int CREATE[] = {0, O_CREAT | O_TRUNC, O_CREAT | O_EXCL};
  int flags = ACCESS[int(mode.access)] | CREATE[int(mode.create)];
  int fd = openRegularFile(path, flags, mode.readOnlyFile ? 0444 : 0666);
  if (fd < 0) return failWithErrno<File>();
  return {fd, 0};
}

// EINTR counts as closed. On Linux the descriptor is already free by then, and a second close
// could hit a file opened meanwhile under the same number.
int PosixFiles::close(File file) { return ::close(file) == 0 || errno == EINTR ? 0 : errno; }

// May give fewer bytes than asked for; 0 for a non-empty buffer is the end of the file.
HostResult<size_t> PosixFiles::read(File file, std::span<uint8_t> into) {
  ssize_t n = restartUnlessBreak([&] { return ::read(file, into.data(), into.size()); });
  if (n < 0) return failWithErrno<size_t>();
  return {size_t(n), 0};
}

// A short count is returned as a success, so the caller has to compare it with what it passed.
HostResult<size_t> PosixFiles::write(File file, std::span<const uint8_t> bytes) {
  ssize_t n = restartUnlessBreak([&] { return ::write(file, bytes.data(), bytes.size()); });
  if (n < 0) return failWithErrno<size_t>();
  return {size_t(n), 0};
}

HostResult<uint64_t> PosixFiles::seek(File file, int64_t offset, machine::HostWhence whence) {
  static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t at = ::lseek(file, off_t(offset), WHENCE[int(whence)]);
  if (at < 0) return failWithErrno<uint64_t>();
  return {uint64_t(at), 0};
}

HostResult<uint64_t> PosixFiles::size(File file) {
  struct stat st;
  if (::fstat(file, &st) != 0) return failWithErrno<uint64_t>();
  return {uint64_t(st.st_size), 0};
}

// A length beyond the end makes the file longer, filled with zeros.
int PosixFiles::truncate(File file, uint64_t length) {
  return restartUnlessBreak([&] { return ::ftruncate(file, off_t(length)); }) == 0 ? 0 : errno;
}

// Follows symbolic links, so a link to nothing fails here, while exists, which uses lstat, finds
// it: its name is taken. Device and node together identify a file, whatever path led to it.
HostResult<machine::HostEntry> PosixFiles::stat(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return failWithErrno<machine::HostEntry>();
  machine::HostEntry entry;
  entry.kind = S_ISREG(st.st_mode)   ? machine::HostEntryKind::Regular
               : S_ISDIR(st.st_mode) ? machine::HostEntryKind::Directory
                                     : machine::HostEntryKind::Other;
  entry.size = uint64_t(st.st_size);
  entry.writable = ::access(path.c_str(), W_OK) == 0;
  entry.device = uint64_t(st.st_dev);
  entry.node = uint64_t(st.st_ino);
  return {entry, 0};
}

bool PosixFiles::exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

HostResult<std::vector<std::string>> PosixFiles::list(const std::string& directory) {
  DIR* d = ::opendir(directory.c_str());
  if (!d) return failWithErrno<std::vector<std::string>>();
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells the two apart, so it is
  // cleared first.
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Saved before closedir can change it.
  int error = errno;
  ::closedir(d);
  if (error != 0) return HostResult<std::vector<std::string>>::fail(error);
  return {std::move(names), 0};
}

int PosixFiles::makeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

// unlink does not remove directories; they give an error.
int PosixFiles::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

HostResult<machine::HostSpace> PosixFiles::space(const std::string& path) {
  struct statvfs vfs;
  if (::statvfs(path.c_str(), &vfs) != 0) return failWithErrno<machine::HostSpace>();
  // f_bavail is what an ordinary user may still fill, without the blocks kept for root. Both
  // counts are in units of f_frsize and are widened before the product: 1000 blocks of 4096 make
  // 4096000 bytes.
  return {machine::HostSpace{uint64_t(vfs.f_bavail) * vfs.f_frsize, uint64_t(vfs.f_blocks) * vfs.f_frsize}, 0};
}

}  // namespace host
