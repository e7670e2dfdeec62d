#pragma once
// Turns one of our animation files into a standard FLC file (magic AF12h,
// every chunk body stored plain, the ring frame kept), so that other players
// can show the same pictures: the colours as the screen shows them (six bits
// of each component), chunks that the player passes over left out.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

struct FlcExport {
  std::vector<uint8_t> file;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

FlcExport exportFlc(std::span<const uint8_t> animation);

}  // namespace tools
