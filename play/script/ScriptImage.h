#pragma once
// The running script's image: a private copy of the first 16,384 bytes of
// the script file, in a block of its own. Every offset a script gives is
// checked against it: a read that would leave it ends the script with a
// message naming the offset, so a script never reads or writes outside.
#include <cstdint>
#include <span>

#include "play/core/Player.h"

namespace play {

inline constexpr uint32_t SCRIPT_IMAGE_BYTES = 16'384;
inline constexpr uint16_t SCRIPT_START = 128;
// Header words with a script meaning.
inline constexpr uint16_t SCRIPT_IMAGE_OFFSET = 6, SCRIPT_IMAGE_COUNT = 8, SCRIPT_PALETTE_OFFSET = 10;
inline constexpr uint32_t POINTER_BYTES = 1024;         // 32 x 32
inline constexpr uint32_t POINTER_PAIR_BYTES = 2 * POINTER_BYTES;
inline constexpr uint32_t SCRIPT_PALETTE_BYTES = 768;

// Thrown inside the script subsystem only, caught by the interpreter: the
// script cannot go on. `text` is the error text, `offset` the image offset.
struct ScriptFault {
  uint32_t offset;
  const char* text;
};

// How many of the bytes from the start are zero.
uint32_t LeadingZeros(std::span<const uint8_t> bytes);

class ScriptImage {
 public:
  // The image of the script that runs now.
  explicit ScriptImage(Player& p);

  machine::Seg segment() const { return seg_; }
  uint32_t size() const { return uint32_t(all_.size()); }
  // Read for every instruction: one check, inline.
  uint8_t byte(uint32_t offset) const {
    if (offset >= all_.size()) Outside(offset);
    return all_[offset];
  }
  // The byte at an offset already checked against size().
  uint8_t byteWithin(uint32_t offset) const { return all_[offset]; }
  uint16_t word(uint32_t offset) const {
    auto b = bytes(offset, 2);
    return uint16_t(b[0] | b[1] << 8);
  }
  // How many zero bytes follow from `offset`, at most `most`, none past the image's end.
  uint32_t zerosFrom(uint32_t offset, uint32_t most) const;
  // `count` bytes from `offset`, all inside the image; else ScriptFault.
  std::span<uint8_t> bytes(uint32_t offset, uint32_t count) const;
  // The zero-terminated text at `offset` (without its terminator); its end
  // must lie inside the image. `next` becomes the offset past the zero.
  std::string text(uint32_t offset, uint32_t& next) const;

 private:
  [[noreturn]] static void Outside(uint32_t offset);

  std::span<uint8_t> all_;
  machine::Seg seg_;
};

}  // namespace play
