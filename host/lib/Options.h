#pragma once
// The host options ("--name" or "--name=value", anywhere on the command line)
// and the words left over for the DOS command tail.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/MachineConfig.h"

namespace host {

enum class VideoMode { Window, Headless };
enum class UiMode { Auto, Terminal, Headless };

struct DriveMapping {
  char letter;
  std::string directory;
};
struct FreeSpaceSetting {
  char letter;
  uint64_t bytes;
};

struct Options {
  // Both programs.
  bool help = false, version = false;
  machine::MachineConfig machine;
  bool timeGiven = false;
  std::vector<std::string> dosArgs;

  // play
  VideoMode video = VideoMode::Window;
  unsigned scale = 0;  // 0: the largest that fits
  bool fullscreen = false;
  std::string dumpDir;
  std::string inputFile, inputText;
  double idleLimitSeconds = 30;
  std::optional<uint64_t> frames;           // --frames=N
  std::optional<double> durationSeconds;    // --duration=S, machine seconds
  bool errorStatus = false;                 // exit 1 when the program reported an error
  bool smooth = false;                      // non-integer window scaling
  bool listAdapters = false;                // print the adapter names and exit
  bool desktop = false;                     // opened from a file manager (the desktop entry)

  // install
  std::vector<DriveMapping> drives;
  std::vector<FreeSpaceSetting> freeSpace;
  UiMode ui = UiMode::Auto;
  std::optional<std::string> keys;
  std::string screensFile;
};

enum class Program { Play, Install };

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult parseOptions(Program program, const std::vector<std::string>& args);
// `command`: what the user ran (argv[0]; its folder is left out), "flick-play" once
// installed; empty for the build's own name.
std::string helpText(Program program, std::string_view command = {});

}  // namespace host
