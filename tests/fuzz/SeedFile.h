#pragma once
// How every seed writer puts one seed on disk.
#include <cstdio>
#include <string>
#include <string_view>

namespace fuzzing {

// Writes the bytes to DIR/NAME; false when the file could not be written whole.
inline bool WriteSeed(const std::string& dir, const std::string& name, std::string_view bytes) {
  FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

template <class Bytes>
bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
  return WriteSeed(dir, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace fuzzing
