/*
 * Saves screens as numbered PNG files and keeps a text index of them through one descriptor held
 * open between calls. open must succeed before write is called. write stores the picture first and
 * its index line second, and advances count_ only when both are done, so a failed event's number
 * is used again by the next one.
 */
#include "host/lib/FrameDump.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "host/lib/DumpFolder.h"
#include "tools/lib/IndexedPng.h"
#include "host/lib/Palette.h"
#include "host/lib/PosixFiles.h"
#include "host/lib/WholeFile.h"

namespace host {

namespace {

// A newline in the detail would otherwise split one event over two index lines. Bytes from 0x80 up
// pass unchanged.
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
  std::string error = prepareDumpFolder(dir);
  if (!error.empty()) return error;
  std::string index = pathOf("index.txt");
  int fd = openRegularFile(index, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return cannotWrite(index, errno);
  // Opening again drops the former index descriptor, and numbering restarts at 000001.
  if (indexFd_ >= 0) ::close(indexFd_);
  indexFd_ = fd;
  count_ = 0;
  return {};
}

std::string FrameDump::write(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen) {
  if (indexFd_ < 0) return "the dump is not open";
  char number[16];
  // count_ holds the pictures finished so far: with 11 written, the next is "000012".
  std::snprintf(number, sizeof number, "%06u", count_ + 1);
  std::string name = std::string(number) + ".png";
  std::string path = pathOf(name);

  std::array<uint8_t, 768> palette = expandDac(screen.dac());
  std::string error = tools::encodeIndexedPng(screen.pixels(), machine::Screen::WIDTH, machine::Screen::HEIGHT, palette, png_);
  if (!error.empty()) return "cannot write " + path + ": " + error;
  if (int failed = writeWholeFile(path, png_)) return cannotWrite(path, failed);

  std::string line = std::string(number) + " " + std::string(machine::markEventName(event));
  if (!detail.empty()) line += " " + oneLine(detail);
  line += "\n";
  if (!writeAll(indexFd_, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()))) {
    // Saved before unlink, which may overwrite errno.
    int error = errno;
    ::unlink(path.c_str());  // the index lists every picture there is
    return cannotWrite(pathOf("index.txt"), error);
  }
  ++count_;
  return {};
}

}  // namespace host
