#pragma once
// A reader of standard FLI (AF11h) and FLC (AF12h) files: their frames as
// pictures and palettes, for pack and for play's import.
//
// FLI: 320x200, speed in 1/70 s, chunks 11 (6-bit colour) and 12 (byte line
// delta), 13, 15, 16. FLC: any size, speed in milliseconds, chunks 4 (8-bit
// colour), 7 (word delta), 11, 12, 13, 15, 16; 18 (thumbnail) and chunk types
// no player knows are passed over, as are records other than frames (the
// prefix record of FLC files). The ring frame is not read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/lib/Picture.h"

namespace tools {

// The most bytes of decoded pictures an import holds at once: a short file
// may claim thousands of large frames.
constexpr uint64_t MAX_DECODED_BYTES = uint64_t(1) << 30;

constexpr uint16_t FLI_MAGIC = 0xAF11;
constexpr uint16_t FLC_MAGIC = 0xAF12;

// Whether the file begins as a standard FLI or FLC file does.
bool isStandardFlic(std::span<const uint8_t> file);

struct FlicReading {
  std::vector<AnimFrame> frames;
  uint32_t speedMs = 0;  // the header's frame time, in milliseconds
  std::string error;     // "frame 3, chunk 2 (type 7): ...", empty when read
  bool ok() const { return error.empty(); }
};

FlicReading readFlic(std::span<const uint8_t> file);

}  // namespace tools
