#pragma once
// Import and write in one: what `flick pack` does, and what play does with
// a standard FLI or FLC file before it plays it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/lib/AnimWriter.h"
#include "tools/lib/import/Import.h"

namespace tools {

constexpr uint16_t DEFAULT_PACK_SPEED = 70;

struct PackOptions {
  ImportOptions import;
  // Milliseconds a frame; none: the input's own, else DEFAULT_PACK_SPEED.
  std::optional<uint16_t> speed;
  LzssOptions lzss;
};

WriteResult packAnimation(const std::vector<std::string>& inputs, const PackOptions& options);

}  // namespace tools
