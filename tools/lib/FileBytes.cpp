#include "tools/lib/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tools {

namespace {

bool isSpecial(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::string specialFileProblem(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && isSpecial(st)) return "cannot read " + path + ": not a regular file";
  return {};
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error) {
  auto fail = [&](int code, const char* reason = nullptr) {
    error = "cannot read " + path + ": " + (reason ? reason : std::strerror(code));
    return std::nullopt;
  };
  // Without blocking: a FIFO is looked at, never waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat st {};
  const int statCode = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (statCode != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (statCode != 0) return fail(statCode);
    return S_ISDIR(st.st_mode) ? fail(EISDIR) : fail(0, "not a regular file");
  }
  // Read at the size it has, in one go; a file that grows meanwhile is read on to its end.
  std::vector<uint8_t> bytes(size_t(st.st_size));
  size_t done = 0;
  for (;;) {
    // Once full, a small read tells the end from more to come (growing the
    // buffer first would copy the whole file once more).
    uint8_t more[4096];
    const bool full = done == bytes.size();
    ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int code = errno;
      ::close(fd);
      return fail(code);
    }
    if (n == 0) break;
    if (full) bytes.insert(bytes.end(), more, more + n);
    done += size_t(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  auto fail = [&](int code, const char* reason = nullptr) {
    error = "cannot write " + path + ": " + (reason ? reason : std::strerror(code));
    return false;
  };
  // An existing file is replaced where it really is (through a symbolic
  // link), keeping its permissions.
  std::string target = path;
  std::optional<mode_t> mode;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (isSpecial(st)) return fail(0, "not a regular file");
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) target = real;
    mode = st.st_mode & 07777;
  }
  const std::string temporary = target + ".part" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return fail(errno);
  bool ok = writeAll(fd, bytes) && (!mode || ::fchmod(fd, *mode) == 0);
  int code = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  if (ok) code = errno;
  ::unlink(temporary.c_str());
  return fail(code);
}

}  // namespace tools
