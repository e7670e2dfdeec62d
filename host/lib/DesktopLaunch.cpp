/*
 * Prepares a start from the desktop: enters the folder of the first argument that names an
 * existing regular file, and shows errors in a message box.
 */
#include "host/lib/DesktopLaunch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace host {

std::string enterFileFolder(std::vector<std::string>& dosArgs) {
  for (std::string& word : dosArgs) {
    struct stat st;
    if (word.empty() || word[0] == '-' || ::stat(word.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    char resolved[PATH_MAX];
    // The path must be resolved before chdir, after which a relative word would point elsewhere.
    if (!::realpath(word.c_str(), resolved)) return word + ": " + std::strerror(errno);
    std::string path = resolved;
    // For "/a.flc" rfind gives 0, and the minimum of 1 keeps "/" as the folder.
    std::string folder = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    if (::chdir(folder.c_str()) != 0) return "cannot enter " + folder + ": " + std::strerror(errno);
    word = path;
    return "";
  }
  return "";
}

void showErrorBox(const std::string& text, SDL_Window* parent) {
  std::string shown;
  for (char c : text)
    if (c != '\r') shown += c;  // the player's lines end as DOS's do
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Flick Player", shown.c_str(), parent);
}

}  // namespace host
