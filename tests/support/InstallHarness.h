#pragma once
// Runs the installer on a machine with a fake host: a source folder as the
// current drive C:, a destination folder as D:, keys given one per read and
// the screen kept at every key read.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Host.h"
#include "tests/support/TempDir.h"

namespace testing_support {

// The text screen as the program showed it when it asked for a key.
struct TextSnapshot {
  uint8_t mode = 3;
  int cursor = -1;
  std::array<uint16_t, 80 * 25> cells{};

  // The characters of one row, as bytes of code page 437.
  std::string row(int r) const;
  uint8_t attribute(int column, int r) const { return uint8_t(cells[size_t(r * 80 + column)] >> 8); }
  uint8_t character(int column, int r) const { return uint8_t(cells[size_t(r * 80 + column)]); }
  bool shows(std::string_view text) const;
};

struct InstallRun {
  int status = 0;
  machine::BreakKind breakKind = machine::BreakKind::None;
  bool keysRanOut() const { return breakKind == machine::BreakKind::IdleLimit; }
  std::string out;  // what reached standard output after the screen was given back
  std::vector<TextSnapshot> screens;
  int bells = 0;
  int fileWrites = 0;  // write calls that reached the host's file system
  // Whether any screen at a key read showed the text.
  bool showed(std::string_view text) const;
};

// The header and a preamble naming "Game", a space and a default path.
std::string DirectiveWith(std::string_view space, std::string_view defaultPath,
                          std::initializer_list<std::string_view> commands);

class InstallHarness {
 public:
  InstallHarness();

  std::string source() const { return dir_.path() + "/src"; }
  std::string dest() const { return dir_.path() + "/dst"; }
  // Writes a file under the source folder (or `root` for another place).
  void sourceFile(const std::string& name, std::string_view bytes) const;
  void destFile(const std::string& name, std::string_view bytes) const;
  void directive(std::string_view text) const { sourceFile("INSTALL.DAT", text); }
  // The bytes of a file under the destination folder; "<none>" when it is missing.
  std::string destBytes(const std::string& name) const;
  bool destIsDirectory(const std::string& name) const;

  struct Settings {
    bool mono = false;
    uint64_t freeBytes = 64ull << 20;
    std::optional<uint64_t> diskRoom;  // a disk that fills up after this many bytes
  };
  InstallRun run(std::string_view keys) const { return run(keys, Settings{}); }
  InstallRun run(std::string_view keys, const Settings& settings) const;

 private:
  TempDir dir_;
};

}  // namespace testing_support
