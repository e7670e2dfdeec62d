/*
 * Encodes the screen as a PNG in memory before it looks for a name, so an encoding error touches
 * no file.
 */
#include "host/lib/Screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/lib/Palette.h"
#include "host/lib/WholeFile.h"
#include "tools/lib/IndexedPng.h"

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
    // Never over a file that is there, whoever made it.
    struct stat st;
    // lstat does not follow links, so even a dangling symbolic link counts as taken. An error
    // other than ENOENT does not prove the name free, so that name is skipped too.
    if (::lstat(name, &st) == 0 || errno != ENOENT) continue;
    r.name = name;
    // The name is already set when the write fails: callers must test error, not name.
    if (int error = writeWholeFile(r.name, png)) r.error = cannotWrite(r.name, error);
    return r;
  }
  r.error = "cannot save a screenshot: play-0001.png to play-9999.png all exist";
  return r;
}

}  // namespace host
