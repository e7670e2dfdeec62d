/*
 * Makes a uniquely named directory under /tmp, writes test files into it and removes the whole
 * tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace testing_support {

TempDir::TempDir() {
  char tmpl[] = "/tmp/flick-test-XXXXXX";
  path_ = mkdtemp(tmpl);
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports file system errors without throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, std::span<const uint8_t> bytes) const {
  std::string full = path_ + "/" + name;
  std::ofstream out(full, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return full;
}

std::string TempDir::dosPath(const std::string& name) const {
  std::string dos = "C:";
  // With path_ /tmp/d and name A.FLC the result is C:\tmp\d\A.FLC.
  for (char c : path_ + "/" + name) dos += c == '/' ? '\\' : c;
  return dos;
}

}  // namespace testing_support
