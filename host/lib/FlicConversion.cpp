/*
 * Replaces words of a command line that name standard FLI or FLC files with paths of converted
 * copies. For each word, convert finds the host file, checks its header, packs it in memory and
 * writes the result into a temporary folder made at the first need. The object owns that folder
 * through folder_, and the copies last only until removeFiles or the destructor runs.
 */
#include "host/lib/FlicConversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "tools/lib/FileBytes.h"
#include "tools/lib/import/FlicReader.h"
#include "tools/lib/import/Pack.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The host file a word of the command line names, if it names one: option
// words start with '-' or '/', except absolute host paths of existing files.
std::string hostFileOf(const std::string& word, const machine::DosFiles& files) {
  if (word.empty() || word[0] == '-') return {};
  if (word[0] == '/') {
    struct stat st;
    // A word such as "/S" has one slash and stays an option even if a file of that name exists at
    // the root; "/tmp/a.fli" has two and is looked up.
    if (std::count(word.begin(), word.end(), '/') < 2 || ::stat(word.c_str(), &st) != 0) return {};
    return word;
  }
  auto resolved = files.resolve(word);
  if (!resolved.ok() || !resolved.value.exists) return {};
  return resolved.value.hostPath;
}

// "FLI" or "FLC" for a file that begins as one, else empty.
std::string standardFlicKind(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(128);
  in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
  // A file shorter than 128 bytes fails here and is left for the program to judge.
  if (in.gcount() != std::streamsize(head.size()) || !tools::isStandardFlic(head)) return {};
  // Byte 4 is the low byte of the little-endian type word; isStandardFlic has already accepted the
  // header, so whatever is not FLI is FLC.
  return head[4] == (tools::FLI_MAGIC & 0xFF) ? "FLI" : "FLC";
}

}  // namespace

FlicConversion::~FlicConversion() { removeFiles(); }

void FlicConversion::removeFiles() {
  // An empty folder_ means there is nothing to remove, which makes a second call, such as the
  // destructor's after an explicit one, harmless.
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
  folder_.clear();
}

std::string FlicConversion::makeFolder() {
  if (!folder_.empty()) return {};
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/flick-play-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return "cannot make a temporary folder in " + pattern + ": " + std::strerror(errno);
  folder_ = name.data();
  return {};
}

std::string FlicConversion::convert(std::vector<std::string>& words, const machine::DosFiles& files,
                                    std::string& notices) {
  unsigned converted = 0;
  for (std::string& word : words) {
    const std::string source = hostFileOf(word, files);
    std::error_code ec;
    if (source.empty() || !fs::is_regular_file(source, ec)) continue;
    const std::string kind = standardFlicKind(source);
    if (kind.empty()) continue;
    if (std::string error = makeFolder(); !error.empty()) return error;
    tools::WriteResult written;
    try {
      written = tools::packAnimation({source}, {});
    } catch (const std::bad_alloc&) {
      written.error = "out of memory";
    }
    if (!written.ok()) return "cannot convert " + word + ": " + written.error;
    // The same base name; a second file of that name goes into a subfolder.
    fs::path dir = converted == 0 ? fs::path(folder_) : fs::path(folder_) / std::to_string(converted + 1);
    fs::create_directories(dir, ec);
    // The first copy lies in the folder itself, the second in its subfolder "2", the third in "3",
    // whether or not their names clash.
    const std::string target = (dir / fs::path(source).filename()).string();
    std::string error;
    if (!tools::writeWholeFile(target, written.file, error)) return error;
    ++converted;
    notices += "play: " + word + " is a standard " + kind + " file: playing a copy converted to this format\n";
    // The word changes only once its copy is written; on an error, words converted earlier keep
    // their new paths.
    word = target;
  }
  return {};
}

}  // namespace host
