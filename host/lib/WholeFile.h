#pragma once
// Writes a file of the host's own (a dump picture) whole or not at all.
#include <cstdint>
#include <span>
#include <string>

namespace host {

// Writes `bytes` as the file `path`: under a temporary name in the same
// directory, renamed over `path` once complete, so that a full disk leaves
// no partial file under the name. A FIFO, device or directory at `path` is
// refused at once (ENXIO, EISDIR). Returns an errno value, 0 when written.
int writeWholeFile(const std::string& path, std::span<const uint8_t> bytes);

// Writes all of `bytes` to `fd`; false with errno set when it cannot (ENOSPC
// for a write that takes nothing).
bool writeAll(int fd, std::span<const uint8_t> bytes);

// "cannot write PATH: REASON", naming a refused FIFO or device as such.
std::string cannotWrite(const std::string& path, int error);

}  // namespace host
