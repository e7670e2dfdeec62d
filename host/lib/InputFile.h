#pragma once
// Reads the file of --input: a regular file, or a pipe (a shell's process
// substitution). Nothing waits for ever: a Ctrl-Break from a signal ends the
// wait, and so does a pipe that brings nothing for `waitNanos`.
#include <cstdint>
#include <string>

namespace host {

// Returns an error text ("cannot read PATH: ..."), empty when `text` holds the file.
std::string readInputFile(const std::string& path, int64_t waitNanos, std::string& text);

}  // namespace host
