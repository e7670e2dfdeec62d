/*
 * Collects an animation's frames in their shown form and places a picture in the middle of a full
 * screen.
 */
#include "tools/lib/ShownFrames.h"

#include <algorithm>

#include "play/decode/AnimFormat.h"
#include "tools/lib/AnimInspect.h"

namespace tools {

std::vector<AnimFrame> shownFrames(const AnimReading& reading) {
  std::vector<AnimFrame> frames;
  const size_t count = std::min<size_t>(reading.header.frames, reading.shown.size());
  for (size_t i = 0; i < count; ++i) frames.push_back(shownFrame(reading.shown[i]));
  return frames;
}

Picture onScreen(const Picture& picture) {
  Picture screen(play::MAX_WIDTH, play::MAX_HEIGHT);
  // The picture must not exceed the screen, or these unsigned differences wrap. A 320x200 picture
  // starts at 160, 140.
  const unsigned x0 = (play::MAX_WIDTH - picture.width) / 2, y0 = (play::MAX_HEIGHT - picture.height) / 2;
  for (unsigned y = 0; y < picture.height; ++y) std::ranges::copy(picture.row(y), screen.row(y0 + y).begin() + x0);
  return screen;
}

}  // namespace tools
