#pragma once
// Whole files in and out, with the reason when that fails.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// The file's bytes, or nullopt with `error` set to "cannot read PATH: reason".
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error);
// Writes (replacing) the file; false with `error` set to "cannot write PATH: reason".
bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace tools
