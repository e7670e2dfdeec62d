#pragma once
// What the subcommands share: how they fail, and reading and writing files.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/lib/AnimReader.h"

namespace CLI {
class App;
}

namespace tools::commands {

// Thrown by a subcommand: `flick: MESSAGE` on standard error, status 2.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by a subcommand that has said what it had to and ends with this
// status (check: 1 for a file outside the format).
struct ExitStatus {
  int status = 0;
};

// The whole file; Failure "cannot read PATH: reason" otherwise.
std::vector<uint8_t> readFileBytes(const std::string& path);
// Writes (replacing) the file; Failure "cannot write PATH: reason" otherwise.
void writeFileBytes(const std::string& path, std::span<const uint8_t> bytes);

// Failure "DIR: no such folder (make it first)" unless DIR is a folder.
void requireFolder(const std::string& dir);

// Failure "OUT is also an input; give another name" when OUT is the same
// file as an input, or as a PNG file in an input folder: writing it would
// destroy what is being read.
void refuseInputAsOutput(const std::string& out, const std::vector<std::string>& inputs);

// An animation file read from black and a black palette, as play starts it,
// keeping the pictures `keep` asks for (all by default). Failure naming the
// file and what is wrong when it is not an animation file or leaves the
// format anywhere.
AnimReading readAnimationFile(const std::string& path, std::span<const uint8_t> bytes, const KeepShown& keep = {});

// "1 frame", "2 frames": the count and the word, plural unless the count is 1.
std::string counted(size_t n, const std::string& word);

// --reference-penalty, for the subcommands that write animations.
void addReferencePenaltyOption(CLI::App& cmd, unsigned& penalty);

}  // namespace tools::commands
