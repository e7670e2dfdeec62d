#include "play/script/ScriptImage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "machine/Machine.h"
#include "play/script/ScriptTexts.h"

namespace play {

ScriptImage::ScriptImage(Player& p)
    : all_(p.machine.memory.span(machine::linearOf(p.state.script.ImageSegment, 0), SCRIPT_IMAGE_BYTES)),
      seg_(p.state.script.ImageSegment) {}

std::span<uint8_t> ScriptImage::bytes(uint32_t offset, uint32_t count) const {
  if (offset >= all_.size() || count > all_.size() - offset) Outside(offset);
  return all_.subspan(offset, count);
}

uint32_t ScriptImage::zerosFrom(uint32_t offset, uint32_t most) const {
  if (offset >= all_.size()) return 0;
  const uint32_t end = offset + std::min<uint32_t>(most, uint32_t(all_.size()) - offset);
  const uint8_t* bytes = all_.data();
  // Byte by byte through a short run; a long one goes on a block at a time
  // while whole blocks are zero (a compare that fails costs more than it saves).
  constexpr uint32_t BLOCK = 64;
  static constexpr uint8_t ZEROS[BLOCK] = {};
  const uint32_t shortEnd = std::min(end, offset + BLOCK);
  uint32_t at = offset;
  while (at < shortEnd && bytes[at] == 0) ++at;
  if (at < shortEnd) return at - offset;
  while (end - at >= BLOCK && std::memcmp(bytes + at, ZEROS, BLOCK) == 0) at += BLOCK;
  while (at < end && bytes[at] == 0) ++at;
  return at - offset;
}

void ScriptImage::Outside(uint32_t offset) { throw ScriptFault{offset, TEXT_OUTSIDE_IMAGE}; }

std::string ScriptImage::text(uint32_t offset, uint32_t& next) const {
  std::string s;
  for (uint32_t at = offset;; ++at) {
    uint8_t c = byte(at);
    if (c == 0) {
      next = at + 1;
      return s;
    }
    s.push_back(char(c));
  }
}

}  // namespace play
