#include "play/script/ScriptImage.h"

#include <algorithm>
#include <bit>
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

uint32_t LeadingZeros(std::span<const uint8_t> bytes) {
  const uint8_t* const start = bytes.data();
  const uint8_t* const end = start + bytes.size();
  const uint8_t* at = start;
  auto word = [](const uint8_t* from) {
    uint64_t w;
    std::memcpy(&w, from, sizeof w);
    return w;
  };
  // A word at a time up to `limit`; true (`at` on the first non-zero byte)
  // when the run ends there.
  auto inWords = [&](const uint8_t* limit) {
    for (; limit - at >= 8; at += 8) {
      if (uint64_t w = word(at)) {
        int zeroBits = std::endian::native == std::endian::little ? std::countr_zero(w) : std::countl_zero(w);
        at += zeroBits / 8;
        return true;
      }
    }
    return false;
  };
  // Most runs are short and end within the first words. A long one is
  // passed a kilobyte a comparison, then 64 bytes a test, and its end is
  // found in the word that holds it.
  if (inWords(start + std::min<size_t>(bytes.size() & ~size_t(7), 64))) return uint32_t(at - start);
  static constexpr uint8_t ZEROS[1024] = {};
  while (end - at >= 1024 && std::memcmp(at, ZEROS, sizeof ZEROS) == 0) at += 1024;
  while (end - at >= 64) {
    uint64_t any = 0;
    for (int i = 0; i < 8; ++i) any |= word(at + 8 * i);
    if (any != 0) break;
    at += 64;
  }
  if (inWords(end)) return uint32_t(at - start);
  while (at < end && *at == 0) ++at;
  return uint32_t(at - start);
}

uint32_t ScriptImage::zerosFrom(uint32_t offset, uint32_t most) const {
  if (offset >= all_.size()) return 0;
  return LeadingZeros(all_.subspan(offset, std::min<uint32_t>(most, uint32_t(all_.size()) - offset)));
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
