#pragma once
// A plain reference expander of compressed chunk bodies, for checking what
// the writer produced. It refuses anything outside the format instead of
// guessing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "play/decode/AnimFormat.h"

namespace tools {

struct LzssExpansion {
  std::vector<uint8_t> output;
  size_t consumed = 0;  // stream bytes up to and including the end item
  std::string error;    // empty when the stream is sound
  bool ok() const { return error.empty(); }
};

// Expands the stream at the start of `stream`. Errors: the stream ends
// without its end item, a reference with distance 0 or reaching before the
// first output byte, or output beyond `limit` bytes.
LzssExpansion lzssExpand(std::span<const uint8_t> stream, size_t limit = play::EXPAND_LIMIT);

}  // namespace tools
