/*
 * Reads two process paths from the system, each with a fallback value instead of an error.
 */
#include "host/lib/ProcessPaths.h"

#include <unistd.h>

#include <climits>

namespace host {

std::string currentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string executablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminating NUL, so the count it returns sets the string's length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

}  // namespace host
