#pragma once
// Whole files in and out, with the reason when that fails.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// The file's bytes, or nullopt with `error` set to "cannot read PATH: reason".
// A FIFO, device or socket is refused ("not a regular file"): reading one
// could wait forever (a FIFO with no writer) or never end (/dev/zero).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error);
// "cannot read PATH: not a regular file" when PATH names a FIFO, device or
// socket; empty otherwise (a regular file, a folder, or nothing there).
std::string specialFileProblem(const std::string& path);
// Writes (replacing) the file whole or not at all: under a temporary name
// beside it, renamed over it once complete, so a full disk leaves neither a
// cut-short file nor a damaged old one. A FIFO, device or folder there is
// refused untouched. False with `error` set to "cannot write PATH: reason".
bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace tools
