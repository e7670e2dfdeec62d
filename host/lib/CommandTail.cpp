#include "host/lib/CommandTail.h"

#include <sys/stat.h>

#include <algorithm>

namespace host {

namespace {
bool isExistingAbsoluteHostPath(const std::string& word) {
  if (word.empty() || word[0] != '/' || std::count(word.begin(), word.end(), '/') < 2) return false;
  struct stat st;
  return ::stat(word.c_str(), &st) == 0;
}
}  // namespace

std::optional<std::string> buildCommandTail(const std::vector<std::string>& words, const machine::DosFiles& files) {
  std::string tail;
  for (const std::string& word : words) {
    std::string dosWord = word;
    if (isExistingAbsoluteHostPath(word))
      if (auto dos = files.dosPathOf(word)) dosWord = *dos;
    tail += ' ';
    tail += dosWord;
  }
  if (tail.size() > COMMAND_TAIL_LIMIT) return std::nullopt;
  return tail;
}

}  // namespace host
