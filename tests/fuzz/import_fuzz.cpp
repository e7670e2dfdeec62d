// Arbitrary bytes through what flick reads from outside: as a standard FLI
// or FLC file, as a GIF, and as an animation file of this format (check,
// the reader behind export and sheet, and the FLC export). None may crash,
// hang or touch memory it does not own; each either reads the file or says
// what is wrong with it. The first byte picks the reader, so one corpus
// serves all three.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tools/lib/AnimCheck.h"
#include "tools/lib/AnimInspect.h"
#include "tools/lib/FlcExport.h"
#include "tools/lib/ShownFrames.h"
#include "tools/lib/import/FlicReader.h"
#include "tools/lib/import/GifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> file(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      tools::FlicReading r = tools::readFlic(file);
      if (!r.ok() && r.error.empty()) std::abort();
      break;
    }
    case 1: {
      tools::GifReading r = tools::readGif(file);
      if (r.ok() && r.frames.size() != r.delaysMs.size()) std::abort();
      break;
    }
    default: {
      const tools::CheckReport report = tools::checkAnimation(file);
      const tools::AnimReading reading = tools::readAsPlayed(file);
      // A file check passes is one the reader takes whole.
      if (report.valid() && !reading.ok()) std::abort();
      if (reading.ok()) {
        (void)tools::shownFrames(reading);
        (void)tools::exportFlc(file);
      }
    }
  }
  return 0;
}
