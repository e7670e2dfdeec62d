/*
 * Turns a directory into an empty dump folder, or refuses it with an error text. An existing
 * folder is scanned to its end before the first unlink, so one foreign entry leaves all its
 * contents in place. What may be deleted rests on isDumpFileName together with a check that the
 * entry is a regular file.
 */
#include "host/lib/DumpFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace host {

bool isDumpFileName(const std::string& name) {
  if (name == "index.txt") return true;
  auto digits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  std::string_view n(name);
  // "000001.png" has exactly 10 characters; "000001.png.part812" goes on to the second test, where
  // substr(15) is reached only once ".part" has matched, so it cannot start past the end.
  if (n.size() < 10 || !digits(n.substr(0, 6)) || n.substr(6, 4) != ".png") return false;
  // A picture, or one whose writing a crash cut short (writeWholeFile's NNNNNN.png.partPID).
  return n.size() == 10 || (n.substr(10, 5) == ".part" && digits(n.substr(15)));
}

std::string prepareDumpFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0777) == 0) return {};
  if (errno != EEXIST) return "cannot create " + dir + ": " + std::strerror(errno);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return "cannot create " + dir + ": " + std::strerror(errno);
  std::string base = dir.ends_with('/') ? dir : dir + "/";
  std::vector<std::string> earlier;
  std::string foreign;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // lstat does not follow links, so a symbolic link or a directory with a dump's name counts as
    // foreign.
    if (isDumpFileName(name) && ::lstat((base + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      earlier.push_back(name);
    } else {
      foreign = name;
      break;
    }
  }
  ::closedir(d);
  // Only a folder that holds nothing but a dump may be cleared: anything else is the user's.
  if (!foreign.empty()) return "will not dump into " + dir + ": it holds " + foreign + ", which no dump wrote";
  for (const std::string& name : earlier)
    if (::unlink((base + name).c_str()) != 0 && errno != ENOENT)
      return "cannot clear the earlier dump in " + dir + ": " + name + ": " + std::strerror(errno);
  return {};
}

}  // namespace host
