/*
 * Gives the subcommands their common file access, input and output guards and wording. Problems
 * reported by the file helpers as strings or flags become a Failure here, so a callback can run
 * its steps in order without testing each one.
 */
#include "tools/lib/commands/CommandSupport.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "tools/lib/AnimInspect.h"
#include "tools/lib/FileBytes.h"
#include "tools/lib/LzssCompressor.h"

namespace tools::commands {

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::string error;
  auto bytes = readWholeFile(path, error);
  if (!bytes) throw Failure(error);
  // Moves the buffer out of the optional, so a large file is not copied.
  return std::move(*bytes);
}

void writeFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!writeWholeFile(path, bytes, error)) throw Failure(error);
}

void requireFolder(const std::string& dir) {
  // With an error code, a path that cannot be examined gives false and the Failure below, not a
  // filesystem exception.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) throw Failure(dir + ": no such folder (make it first)");
}

void refuseInputAsOutput(const std::string& out, const std::vector<std::string>& inputs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Compares the files themselves, not the spelling of the paths: a.flc and ./a.flc are the same
  // file.
  auto same = [&](const fs::path& in) { return fs::equivalent(out, in, ec); };
  auto isPng = [](const fs::path& p) {
    std::string ext = p.extension().string();
    // Taking unsigned char matters: tolower is undefined for negative values, which a plain char
    // can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
  };
  // An output that does not exist yet cannot be one of the inputs.
  if (!fs::exists(out, ec)) return;
  for (const std::string& in : inputs) {
    bool clash = same(in);
    // Looks one level deep, at PNG names in either letter case, so another kind of file in an
    // input folder may be replaced.
    if (!clash && fs::is_directory(in, ec))
      for (const fs::directory_entry& e : fs::directory_iterator(in, ec))
        if (isPng(e.path()) && same(e.path())) clash = true;
    if (clash) throw Failure(out + " is also an input; give another name");
  }
}

AnimReading readAnimationFile(const std::string& path, std::span<const uint8_t> bytes, const KeepShown& keep) {
  std::string kind = fileKindProblem(bytes);
  // The kind is tested first, so a file of another kind gets that message and not a fault at some
  // place inside it.
  if (!kind.empty()) throw Failure(path + ": " + kind);
  AnimReading reading = readAsPlayed(bytes, keep);
  if (!reading.ok()) throw Failure(path + ": " + faultPlace(reading) + ": " + reading.fault.text);
  return reading;
}

std::string counted(size_t n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

void addReferencePenaltyOption(CLI::App& cmd, unsigned& penalty) {
  // CLI11 writes to penalty when the command line is parsed, so the caller's variable must live
  // until then. It must also start at DEFAULT_REFERENCE_PENALTY, the default the help text
  // promises.
  cmd.add_option("--reference-penalty", penalty,
                 "bits a back reference must save over literals to be used (default " +
                     std::to_string(DEFAULT_REFERENCE_PENALTY) + "); " + std::to_string(FAST_EXPANSION_PENALTY) +
                     " stores three-byte matches as literals: a larger file that play expands faster")
      ->check(CLI::Range(0u, MAX_REFERENCE_PENALTY))
      ->type_name("BITS");
}

}  // namespace tools::commands
