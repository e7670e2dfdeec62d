#pragma once
// A host directory for a test's files, removed afterwards.
#include <cstdint>
#include <span>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string write(const std::string& name, std::span<const uint8_t> bytes) const;
  // The file's name as a DOS path on drive C:, which is the host's root.
  std::string dosPath(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace testing_support
