#include "host/lib/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/lib/IndexedPng.h"
#include "host/lib/Palette.h"

namespace host {

ScreenshotResult saveScreenshot(const machine::Screen& screen) {
  ScreenshotResult r;
  std::vector<uint8_t> png;
  std::array<uint8_t, 768> palette = expandDac(screen.dac());
  r.error = tools::encodeIndexedPng(screen.pixels(), machine::Screen::WIDTH, machine::Screen::HEIGHT, palette, png);
  if (!r.error.empty()) return r;
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "play-%04d.png", n);
    // "x": never over an existing file, whoever made it.
    std::FILE* f = std::fopen(name, "wbx");
    if (!f && errno == EEXIST) continue;
    r.name = name;
    if (!f) {
      r.error = "cannot write " + r.name + ": " + std::strerror(errno);
      return r;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    int writeError = errno;
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      writeError = errno;
    }
    if (!ok) {
      std::remove(name);
      r.error = "cannot write " + r.name + ": " + std::strerror(writeError);
    }
    return r;
  }
  r.error = "cannot save a screenshot: play-0001.png to play-9999.png all exist";
  return r;
}

}  // namespace host
