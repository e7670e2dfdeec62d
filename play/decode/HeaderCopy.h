#pragma once
// Fields of the header copies in the state record, read little-endian.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t HEADER_TYPE = 4, HEADER_FRAMES = 6, HEADER_WIDTH = 8, HEADER_HEIGHT = 10,
                          HEADER_SPEED = 16, HEADER_FRAME1_OFFSET = 80;
inline constexpr uint16_t FRAME_MAGIC_OFFSET = 4, FRAME_CHUNKS_OFFSET = 6;

inline uint16_t HeaderWord(const Player& p, uint16_t at) {
  return uint16_t(p.state.HeaderCopy[at] | (p.state.HeaderCopy[at + 1] << 8));
}
inline void SetHeaderWord(Player& p, uint16_t at, uint16_t value) {
  p.state.HeaderCopy[at] = uint8_t(value);
  p.state.HeaderCopy[at + 1] = uint8_t(value >> 8);
}
inline uint16_t FrameWord(const Player& p, uint16_t at) {
  return uint16_t(p.state.FrameHeaderCopy[at] | (p.state.FrameHeaderCopy[at + 1] << 8));
}

}  // namespace play
