#pragma once
// What pack and play's import take in: a folder or list of PNG files, one
// animated GIF, or one standard FLI or FLC file, as frames for the writer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/lib/Picture.h"
#include "tools/lib/import/Quantiser.h"

namespace tools {

struct ImportOptions {
  QuantiseOptions quantise;
  // Every picture scaled (nearest neighbour) to this size; 0 keeps the input's.
  uint16_t width = 0, height = 0;
};

struct Imported {
  std::vector<AnimFrame> frames;
  std::optional<uint32_t> speedMs;  // what the input says: a FLIC's speed, a GIF's commonest delay
  std::string error;                // names the input and what is wrong
  bool ok() const { return error.empty(); }
};

// `inputs`: one folder (its *.png files in name order), PNG files in the
// order given, or a single GIF, FLI or FLC file. The pictures must all have
// one size; with the size given (or kept) at most 640x480.
Imported importAnimation(const std::vector<std::string>& inputs, const ImportOptions& options);

// The most common of the delays (the smallest among equals), 0 for none.
unsigned commonestDelay(const std::vector<unsigned>& delays);

}  // namespace tools
