#include "tools/lib/commands/CommandSupport.h"

#include "tools/lib/AnimInspect.h"
#include "tools/lib/FileBytes.h"

namespace tools::commands {

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::string error;
  auto bytes = readWholeFile(path, error);
  if (!bytes) throw Failure(error);
  return std::move(*bytes);
}

void writeFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!writeWholeFile(path, bytes, error)) throw Failure(error);
}

AnimReading readAnimationFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::string kind = fileKindProblem(bytes);
  if (!kind.empty()) throw Failure(path + ": " + kind);
  AnimReading reading = readAsPlayed(bytes);
  if (!reading.ok()) throw Failure(path + ": " + faultPlace(reading) + ": " + reading.fault.text);
  return reading;
}

}  // namespace tools::commands
