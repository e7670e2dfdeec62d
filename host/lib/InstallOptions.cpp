/*
 * Checks and applies command-line settings for an installer run: it decodes key text into bytes,
 * maps drives and their free space, guards the directive file from being overwritten, and picks
 * the terminal or headless interface. The functions are independent of each other and report a
 * problem as text instead of throwing it. Only applyDrives changes an object of its caller, the
 * DosFiles it is given.
 */
#include "host/lib/InstallOptions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace host {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first drive letter that stands a second time among `settings`, or 0.
template <typename Setting>
char letterGivenTwice(const std::vector<Setting>& settings) {
  // Each entry is compared with those before it, so the letter returned is the first to repeat; 0
  // for none also reads as false in the callers' conditions.
  for (size_t i = 0; i < settings.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (settings[j].letter == settings[i].letter) return settings[i].letter;
  return 0;
}

}  // namespace

// On an error the result holds the message and also the bytes decoded up to that point, so the
// caller must look at `error` first.
DecodedKeys decodeKeys(std::string_view text) {
  DecodedKeys d;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      d.bytes += text[i];
      continue;
    }
    if (++i == text.size()) {
      d.error = "--keys ends with a lone '\\'";
      return d;
    }
    switch (text[i]) {
      case 'r': d.bytes += '\r'; break;
      case 'e': d.bytes += '\x1B'; break;
      case 'b': d.bytes += '\b'; break;
      case 't': d.bytes += '\t'; break;
      // Adds a real zero byte, which std::string can hold. "\0\x3B" thus gives the bytes 0x00
      // 0x3B, the pair HeadlessInstallHost::pollInput delivers as one extended key.
      case '0': d.bytes += '\0'; break;
      case '\\': d.bytes += '\\'; break;
      case 'x': {
        // A digit beyond the end of the text counts as invalid, so "\x1" at the end is an error.
        // "\x1B" gives 1 * 16 + 11 = 27.
        int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          d.error = "--keys: '\\x' needs two hex digits";
          return d;
        }
        d.bytes += char(high * 16 + low);
        // Skips the two digits; the loop's own step then passes the last one.
        i += 2;
        break;
      }
      default:
        d.error = std::string("--keys: unknown escape '\\") + text[i] + "'";
        return d;
    }
  }
  return d;
}

std::string applyDrives(const Options& options, machine::DosFiles& files) {
  // A letter given twice is a slip in the command line: which one was meant cannot be told.
  if (char twice = letterGivenTwice(options.drives)) return "--drive maps " + std::string(1, twice) + ": twice";
  if (char twice = letterGivenTwice(options.freeSpace))
    return "--free gives drive " + std::string(1, twice) + ": twice";
  // Drives are mapped before free space is set, because the second loop refuses a letter with no
  // mapping. An error midway leaves the earlier mappings in `files`.
  for (const DriveMapping& drive : options.drives) {
    char resolved[PATH_MAX];
    struct stat st;
    if (!::realpath(drive.directory.c_str(), resolved) || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
      return "--drive=" + std::string(1, drive.letter) + ":" + drive.directory + ": not a directory";
    // The path from realpath is absolute, so the mapping does not depend on the current folder.
    files.mapDrive(drive.letter, resolved);
  }
  for (const FreeSpaceSetting& free : options.freeSpace) {
    if (!files.driveMapped(free.letter))
      return "--free names drive " + std::string(1, free.letter) + ":, which is not mapped";
    files.setFreeBytes(free.letter, free.bytes);
  }
  return "";
}

std::string refuseScreensOverDirectives(const std::string& screens, const std::string& workingDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(workingDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Upper case on both sides lets "install.dat" or "Install.Dat" match as well.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    std::error_code same;
    // equivalent compares the files themselves, not their spelling, so another path or a link to
    // the directive file is caught. A screens file that does not exist yet makes it return false.
    if (name == "INSTALL.DAT" && fs::equivalent(screens, it->path(), same))
      return "--screens=" + screens + " is the directive file install reads; give another name";
  }
  return "";
}

UiChoice chooseUi(const Options& options, bool stdinIsTerminal, bool stdoutIsTerminal) {
  UiChoice c;
  // has_value makes an empty --keys count as given.
  bool headlessOptions = options.keys.has_value() || !options.screensFile.empty();
  switch (options.ui) {
    case UiMode::Headless: break;
    case UiMode::Terminal:
      if (headlessOptions)
        c.error = "--keys and --screens are for --ui=headless";
      else if (!stdinIsTerminal || !stdoutIsTerminal)
        c.error = "--ui=terminal needs standard input and output on a terminal";
      else
        c.terminal = true;
      break;
    // Auto never reports an error: without a terminal at both ends, or with headless options, it
    // leaves the terminal unused.
    case UiMode::Auto: c.terminal = !headlessOptions && stdinIsTerminal && stdoutIsTerminal; break;
  }
  return c;
}

}  // namespace host
