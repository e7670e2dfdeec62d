/*
 * Decodes a compressed stream in a single forward pass and stops at the end item or the first
 * violation. On failure the result still holds the bytes expanded so far.
 */
#include "tools/lib/LzssExpander.h"

#include <string>

#include "tools/lib/LzssStream.h"

namespace tools {

LzssExpansion lzssExpand(std::span<const uint8_t> stream, size_t limit) {
  LzssExpansion r;
  size_t in = 0;
  auto fail = [&](const std::string& text) {
    r.error = text;
    // The position reached: past both bytes of a bad reference, but before an item that is cut
    // short.
    r.consumed = in;
    return r;
  };
  for (;;) {
    if (in >= stream.size()) return fail("stream ends without its end item");
    const uint8_t flags = stream[in++];
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (flags & (1u << bit)) {
        if (in >= stream.size()) return fail("stream ends without its end item");
        if (r.output.size() >= limit) return fail("the body expands past the " + std::to_string(limit) + "-byte limit");
        r.output.push_back(stream[in++]);
        continue;
      }
      if (in + 2 > stream.size()) return fail("stream ends without its end item");
      const uint8_t b0 = stream[in];
      const uint8_t b1 = stream[in + 1];
      in += 2;
      // Must come before the distance check, because the end item also has distance 0.
      if (b0 == 0 && b1 == 0) {
        r.consumed = in;
        return r;
      }
      // Bytes 0x2C 0x15 give distance 44 + 256 = 300 and length 5 + 3 = 8.
      const size_t distance = b0 + 256u * (b1 >> 4);
      const size_t length = (b1 & 15u) + LZSS_MIN_LENGTH;
      if (distance == 0) return fail("back reference with distance 0");
      if (distance > r.output.size()) return fail("back reference before the start of the output");
      // Checked for the whole length, so the copy below cannot pass the limit.
      if (r.output.size() + length > limit)
        return fail("the body expands past the " + std::to_string(limit) + "-byte limit");
      // Byte by byte, so that a distance below the length repeats what was just written.
      for (size_t k = 0; k < length; ++k) r.output.push_back(r.output[r.output.size() - distance]);
    }
  }
}

}  // namespace tools
