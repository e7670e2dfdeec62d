/*
 * Flushes standard output and turns a failure into status 2.
 */
#include "tools/lib/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {

int finishStandardOutput(const char* program, int status) {
  // Cleared so that an older, unrelated error is not reported.
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "%s: cannot write standard output%s%s\n", program, errno ? ": " : "",
               errno ? std::strerror(errno) : "");
  return 2;
}

}  // namespace tools
