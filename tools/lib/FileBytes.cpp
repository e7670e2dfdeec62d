#include "tools/lib/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tools {

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    // The stream buffer throws on a failed read (a folder opens, then
    // refuses to be read), whatever the stream's exception mask says.
    try {
      std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (!in.bad()) return bytes;
    } catch (const std::ios_base::failure&) {
    }
  }
  error = "cannot read " + path + ": " + std::strerror(errno);
  return std::nullopt;
}

bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (out) return true;
  }
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace tools
