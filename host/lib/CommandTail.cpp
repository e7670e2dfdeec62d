/*
 * Builds the tail in passes over a list of words. The first gives each path word its plain DOS
 * form, or an empty text when it has none; the second replaces the empty ones with names on alias
 * drives; the third does the same to the longest remaining paths until the tail fits. A word's
 * hostPath marks it as still open to aliasing and is cleared once that is done. AliasDrives lives
 * for one call, but the drives and short names it adds go into the caller's DosFiles.
 */
#include "host/lib/CommandTail.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace host {

namespace {

bool isHostPath(const std::string& word) {
  if (word.find('/') == std::string::npos) return false;
  if (word[0] == '-') return false;  // a DOS option with a "/" in its value
  if (word[0] != '/') return true;
  // "/g" is an option; "/srv/a.flc" and an existing "/a.flc" are paths.
  struct stat st;
  return std::count(word.begin(), word.end(), '/') >= 2 || ::stat(word.c_str(), &st) == 0;
}

std::string absoluteHostPath(const std::string& word, const std::string& workingDir) {
  // Normalizing works on the text alone, so the file need not exist: "../a.flc" from /srv/films
  // gives /srv/a.flc. Trailing slashes are cut afterwards because dosNameOf would otherwise find
  // an empty file name.
  std::filesystem::path p = word[0] == '/' ? std::filesystem::path(word) : std::filesystem::path(workingDir) / word;
  std::string normal = p.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

bool dosNameCharacter(char c) {
  // As unsigned, bytes of 0x80 and above fail the range test below. A dot and a backslash pass, so
  // callers that cannot take them must check for them.
  auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b >= 0x7F) return false;
  return std::string_view("\"*+,/:;<=>?[]|").find(c) == std::string_view::npos;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// The names in a host directory, upper-cased, for aliases that clash with none.
std::set<std::string> upperNamesIn(const std::string& dir) {
  std::set<std::string> names;
  // A folder that cannot be opened yields an empty set, and aliases are then checked only against
  // each other.
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      std::transform(n.begin(), n.end(), n.begin(), upper);
      names.insert(n);
    }
    ::closedir(d);
  }
  return names;
}

// NAME~N.EXT from what of the name DOS can carry.
std::string shortAlias(const std::string& name, const std::set<std::string>& taken) {
  // A leading dot does not start an extension: ".profile" is all stem and becomes PROFIL~1. "my
  // film.flc" loses its blank and becomes MYFILM~1.FLC.
  size_t dot = name.rfind('.');
  std::string stem = name.substr(0, dot == 0 ? std::string::npos : dot);
  std::string ext = dot == 0 || dot == std::string::npos ? "" : name.substr(dot + 1);
  auto keep = [](const std::string& text, size_t limit) {
    std::string out;
    for (char c : text)
      if (out.size() < limit && dosNameCharacter(c) && c != '.' && c != '\\') out += upper(c);
    return out;
  };
  std::string base = keep(stem, 6), suffix = keep(ext, 3);
  // A stem with no usable character, such as one wholly outside ASCII, still needs a base.
  if (base.empty()) base = "FILE";
  for (int n = 1; n < 1000000; ++n) {
    std::string tilde = "~" + std::to_string(n);
    // The base gives way as the number grows, keeping the stem within 8 characters: MYFILM~9, then
    // MYFIL~10.
    std::string alias = base.substr(0, std::min(base.size(), 8 - tilde.size())) + tilde;
    if (!suffix.empty()) alias += "." + suffix;
    if (!taken.count(alias)) return alias;
  }
  return base;
}

// Gives host files DOS names on drives of their own, one drive per folder.
class AliasDrives {
 public:
  explicit AliasDrives(machine::DosFiles& files) : files_(files) {}

  std::optional<std::string> dosNameOf(const std::string& hostPath) {
    std::filesystem::path p(hostPath);
    std::string dir = p.parent_path().string(), name = p.filename().string();
    if (dir.empty()) dir = "/";
    auto drive = drives_.find(dir);
    if (drive == drives_.end()) {
      char letter = 'D';
      while (letter <= 'Z' && files_.driveMapped(letter)) ++letter;
      if (letter > 'Z') return std::nullopt;
      files_.mapDrive(letter, dir);
      // The folder's names are read once, when its drive is mapped. Later aliases are added to the
      // same set, so a file named twice gets ~1 and then ~2 instead of a clash.
      drive = drives_.emplace(dir, Folder{letter, upperNamesIn(dir)}).first;
    }
    Folder& folder = drive->second;
    std::string dosName = name;
    bool carried = name.size() <= 12 && std::all_of(name.begin(), name.end(), dosNameCharacter);
    if (!carried) {
      dosName = shortAlias(name, folder.taken);
      folder.taken.insert(dosName);
      files_.addShortName(dir, dosName, name);
    }
    return std::string(1, folder.letter) + ":\\" + dosName;
  }

 private:
  struct Folder {
    char letter;
    std::set<std::string> taken;
  };
  machine::DosFiles& files_;
  std::map<std::string, Folder> drives_;
};

}  // namespace

bool dosCanCarry(std::string_view dosPath) {
  // The drive prefix comes off first because dosNameCharacter refuses the colon.
  if (dosPath.size() >= 2 && dosPath[1] == ':') dosPath.remove_prefix(2);
  return std::all_of(dosPath.begin(), dosPath.end(), [](char c) { return c == '\\' || dosNameCharacter(c); });
}

CommandTail buildCommandTail(const std::vector<std::string>& words, machine::DosFiles& files,
                             const std::string& workingDir) {
  struct Word {
    std::string text;
    std::optional<std::string> hostPath;
  };
  std::vector<Word> parts;
  for (const std::string& word : words) {
    Word w{word, std::nullopt};
    if (isHostPath(word)) {
      w.hostPath = absoluteHostPath(word, workingDir);
      // A relative path stays relative: the current directory of C: is the working directory.
      std::optional<std::string> dos = files.dosPathOf(*w.hostPath);
      if (word[0] != '/') {
        dos = word;
        std::replace(dos->begin(), dos->end(), '/', '\\');
      }
      // Empty text means that the path has no DOS form or one with a refused character; the alias
      // pass looks for exactly this.
      w.text = dos && dosCanCarry(*dos) ? *dos : std::string();
    }
    parts.push_back(std::move(w));
  }
  // Counts one blank before each word, as the tail is joined below: "a.flc" and "/g" make 6 + 3 =
  // 9.
  auto length = [&] {
    size_t n = 0;
    for (const Word& w : parts) n += 1 + w.text.size();
    return n;
  };
  // Aliases for the paths DOS cannot carry; then, while the tail is too long, for the longest others.
  AliasDrives aliases(files);
  // Clearing hostPath keeps a word from being aliased twice, so the loop below ends after at most
  // one round per path. On failure it stays set for the error message.
  auto alias = [&](Word& w) {
    auto dos = aliases.dosNameOf(*w.hostPath);
    if (!dos) return false;
    w.text = *dos;
    w.hostPath.reset();
    return true;
  };
  for (Word& w : parts)
    if (w.hostPath && w.text.empty() && !alias(w)) return {{}, "no free drive letter for " + *w.hostPath};
  while (length() > COMMAND_TAIL_LIMIT) {
    // Words that are not paths, or are already aliased, weigh 0. When one of them comes out as the
    // longest, nothing is left to shorten and the final length check reports the error.
    auto weight = [](const Word& w) { return w.hostPath ? w.text.size() + 1 : 0; };
    auto longest = std::max_element(parts.begin(), parts.end(),
                                    [&](const Word& a, const Word& b) { return weight(a) < weight(b); });
    if (longest == parts.end() || !longest->hostPath) break;
    if (!alias(*longest)) return {{}, "no free drive letter for " + *longest->hostPath};
  }
  CommandTail r;
  for (const Word& w : parts) r.tail += " " + w.text;
  if (r.tail.size() > COMMAND_TAIL_LIMIT) return {{}, "the command line is longer than DOS allows (126 characters)"};
  return r;
}

}  // namespace host
