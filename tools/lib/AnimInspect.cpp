/*
 * Tells an animation from other files by its length and type word, reads one from a black start by
 * way of readAnimation, and turns a frame's palette into the colours seen on screen.
 */
#include "tools/lib/AnimInspect.h"

#include <cstdio>

#include "play/decode/AnimFormat.h"
#include "tools/lib/DacColour.h"
#include "tools/lib/import/FlicReader.h"

namespace tools {

std::string fileKindProblem(std::span<const uint8_t> file) {
  if (file.size() < play::ANIM_HEADER_SIZE) return "not an animation file: shorter than its 128-byte header";
  const uint16_t type = play::loadLe16(file, 4);
  if (type == play::TYPE_ANIMATION) return {};
  if (type == play::TYPE_SCRIPT) return "a script file, not an animation";
  if (type == FLI_MAGIC) return "a standard FLI file, not of this format (flick pack converts it)";
  if (type == FLC_MAGIC) return "a standard FLC file, not of this format (flick pack converts it)";
  char word[8];
  std::snprintf(word, sizeof word, "%04X", type);
  return std::string("not an animation file: its type word is ") + word + "h, not CT";
}

AnimReading readAsPlayed(std::span<const uint8_t> file, const KeepShown& keep) {
  const play::AnimHeader h = play::parseAnimHeader(file);
  AnimFrame start;
  const bool sized = h.width >= 1 && h.width <= play::MAX_WIDTH && h.height >= 1 && h.height <= play::MAX_HEIGHT;
  // A size out of range gets an empty picture, so nothing is allocated for it; readAnimation tests
  // the rectangle before the start picture and reports the size itself.
  start.picture = sized ? Picture(h.width, h.height) : Picture();
  return readAnimation(file, start, keep);
}

AnimFrame shownFrame(const AnimFrame& frame) {
  // Works on a copy: pixels are palette indices and stay as they are, only the colours change.
  AnimFrame shown{frame.picture, {}};
  for (size_t i = 0; i < shown.palette.size(); ++i) {
    const Rgb& c = frame.palette[i];
    shown.palette[i] = {shownComponent(c.r), shownComponent(c.g), shownComponent(c.b)};
  }
  return shown;
}

}  // namespace tools
