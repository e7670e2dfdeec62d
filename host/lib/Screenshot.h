#pragma once
// Alt+S in the window: the screen as the dump writes it, in the working
// directory, under the first free name play-0001.png ... play-9999.png.
#include <string>

#include "machine/Screen.h"

namespace host {

struct ScreenshotResult {
  std::string name;   // the file written
  std::string error;  // empty when written
};

ScreenshotResult saveScreenshot(const machine::Screen& screen);

}  // namespace host
