#pragma once
// ExpandChunk: the compressed stream of a chunk body, read from the
// FileWindow, expanded into the ExpandBuffer.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

struct Expansion {
  // Window offset just past the stream's end item (after any slides it took),
  // or the end of the file data when the stream runs out without one.
  uint16_t next = 0;
  // Bytes of the body at the start of the ExpandBuffer.
  uint32_t size = 0;
  bool complete = false;  // the end item was found
};

// Expands the stream starting at window offset `pos`. The window is tested for
// a slide after each full group of eight items. Outside the format: the
// output stops at EXPAND_LIMIT (the stream is still read to its end item), a
// back reference takes 0 for every byte it would copy from before the body's
// first byte (distance 0 included), and a stream cut short ends the body.
Expansion ExpandChunk(Player& p, uint16_t pos);

}  // namespace play
