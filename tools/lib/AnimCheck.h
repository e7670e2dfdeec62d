#pragma once
// Every rule of the format that a writer must obey, checked on a file: the
// header's fields and limits, the records and chunks back to back, colour
// packets within the palette, picture packets inside the rectangle, bodies
// within the expansion limit, the first frame record inside the first 32 KB,
// and the ring frame turning the last picture and palette into the first.
// A file larger than the 2,048 blocks of 16 KB the player can map at once
// gets a warning.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

constexpr size_t MAPPABLE_BLOCKS = 2048;
constexpr size_t MAP_BLOCK_SIZE = 16384;

struct CheckFinding {
  bool warning = false;
  std::string place;  // "header", "frame 12, chunk 2 (line delta)", "file"
  std::string text;
};

struct CheckReport {
  std::vector<CheckFinding> findings;
  bool valid() const;
};

CheckReport checkAnimation(std::span<const uint8_t> file);

}  // namespace tools
