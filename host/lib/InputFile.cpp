#include "host/lib/InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/lib/Signals.h"

namespace host {

namespace {

// More than any input script needs; a pipe that never ends stops here.
constexpr size_t MOST_BYTES = 64u << 20;

bool readableKind(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode); }

}  // namespace

std::string readInputFile(const std::string& path, int64_t waitNanos, std::string& text) {
  auto cannot = [&](const std::string& why) { return "cannot read " + path + ": " + why; };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return cannot(std::strerror(errno));
  if (!readableKind(st.st_mode)) return cannot(S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a file or pipe");
  // Without O_NONBLOCK a FIFO's opening waits for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return cannot(std::strerror(errno));
  std::string error;
  if (::fstat(fd, &st) != 0 || !readableKind(st.st_mode)) error = cannot("not a file or pipe");
  // Waited in slices, so that a break arriving just before a wait is seen too.
  constexpr int64_t SLICE_NANOS = 100'000'000;
  int64_t waited = 0;
  char buf[65536];
  while (error.empty()) {
    if (signalBreakPending()) {
      error = cannot(std::strerror(EINTR));
      break;
    }
    if (waited >= waitNanos) {
      error = cannot("nothing came within the idle limit");
      break;
    }
    int64_t slice = std::min(SLICE_NANOS, waitNanos - waited);
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, int(std::max<int64_t>(slice / 1'000'000, 1)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      error = cannot(std::strerror(errno));
      break;
    }
    if (ready == 0) {
      waited += slice;
      continue;
    }
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) error = cannot(std::strerror(errno));
    if (n <= 0) break;
    waited = 0;  // the idle limit counts from the last sign of life
    text.append(buf, size_t(n));
    if (text.size() > MOST_BYTES) error = cannot("larger than an input script can be");
  }
  ::close(fd);
  return error;
}

}  // namespace host
