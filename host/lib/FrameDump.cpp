#include "host/lib/FrameDump.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "tools/lib/IndexedPng.h"
#include "host/lib/Palette.h"

namespace host {

namespace {

// Writes all of `bytes` to `fd`; errno tells why when it fails.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

std::string cannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace

FrameDump::~FrameDump() {
  if (indexFd_ >= 0) ::close(indexFd_);
}

std::string FrameDump::pathOf(std::string_view name) const {
  return dir_ + (dir_.ends_with('/') ? "" : "/") + std::string(name);
}

std::string FrameDump::open(const std::string& dir) {
  dir_ = dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  std::string index = pathOf("index.txt");
  int fd = ::open(index.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return cannotWrite(index, errno);
  if (indexFd_ >= 0) ::close(indexFd_);
  indexFd_ = fd;
  count_ = 0;
  return {};
}

std::string FrameDump::write(std::string_view event, std::string_view detail, const machine::Screen& screen) {
  if (indexFd_ < 0) return "the dump is not open";
  char number[16];
  std::snprintf(number, sizeof number, "%06u", count_ + 1);
  std::string name = std::string(number) + ".png";
  std::string path = pathOf(name);

  std::array<uint8_t, 768> palette = expandDac(screen.dac());
  std::string error = tools::encodeIndexedPng(screen.pixels(), machine::Screen::WIDTH, machine::Screen::HEIGHT, palette, png_);
  if (!error.empty()) return "cannot write " + path + ": " + error;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return cannotWrite(path, errno);
  bool ok = writeAll(fd, png_);
  int writeError = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    writeError = errno;
  }
  if (!ok) return cannotWrite(path, writeError);

  std::string line = std::string(number) + " " + oneLine(event);
  if (!detail.empty()) line += " " + oneLine(detail);
  line += "\n";
  if (!writeAll(indexFd_, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size())))
    return cannotWrite(pathOf("index.txt"), errno);
  ++count_;
  return {};
}

}  // namespace host
