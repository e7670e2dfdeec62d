/*
 * Imports the inputs as frames, settles the frame time and passes both to writeAnimation; a failed
 * import returns its error without writing.
 */
#include "tools/lib/import/Pack.h"

#include <algorithm>

namespace tools {

WriteResult packAnimation(const std::vector<std::string>& inputs, const PackOptions& options) {
  WriteResult result;
  Imported imported = importAnimation(inputs, options.import);
  if (!imported.ok()) {
    result.error = imported.error;
    return result;
  }
  WriterOptions writer;
  writer.lzss = options.lzss;
  const uint32_t own = imported.speedMs.value_or(DEFAULT_PACK_SPEED);
  // An imported speed of 0 becomes the default, and 100000 is clamped to 65535.
  writer.speed =
      options.speed ? *options.speed : uint16_t(std::clamp<uint32_t>(own ? own : DEFAULT_PACK_SPEED, 1, 0xFFFF));
  return writeAnimation(imported.frames, writer);
}

}  // namespace tools
