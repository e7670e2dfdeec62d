/*
 * Writes a file through a temporary one, so that readers of the path find the old content or the
 * complete new one.
 */
#include "host/lib/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/lib/PosixFiles.h"
#include "host/lib/Signals.h"

namespace host {

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is tried again unless a break signal waits; then it fails with EINTR.
    if (n < 0 && errno == EINTR && !signalBreakPending()) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

std::string cannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + (error == ENXIO ? "not a regular file" : std::strerror(error));
}

int writeWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  struct stat st;
  // A path that does not exist fails stat() and goes on to be created.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  std::string temporary = path + ".part" + std::to_string(::getpid());
  int fd = openRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return errno;
  bool ok = writeAll(fd, bytes);
  // Saved at once, because close() and unlink() may change errno.
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return 0;
  if (ok) error = errno;
  ::unlink(temporary.c_str());
  return error;
}

}  // namespace host
