#pragma once
// A reference reader of animation files: plays every frame record onto an
// off-screen picture and palette and lists what each record held. Strict, as
// the body decoders are: a file outside the format is reported with where it
// went wrong.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "play/decode/AnimFormat.h"
#include "tools/lib/Picture.h"

namespace tools {

struct ChunkInfo {
  size_t offset = 0;        // file offset of the chunk header
  uint16_t chunk_type = 0;  // the type word as stored
  size_t storedSize = 0;    // bytes after the header
  size_t bodySize = 0;      // bytes of the body as expanded (as stored for a plain chunk)
};

struct RecordInfo {
  size_t offset = 0;  // file offset of the frame header
  play::FrameHeader header;
  std::vector<ChunkInfo> chunks;
};

struct AnimReading {
  play::AnimHeader header;
  std::vector<AnimFrame> shown;  // after each frame record, the ring frame last
  std::vector<RecordInfo> records;
  size_t end = 0;     // file offset after the ring frame
  std::string error;  // empty when the whole file is sound
  bool ok() const { return error.empty(); }
};

// `start` is what the rectangle and palette show before the first record;
// its picture must have the header's size.
AnimReading readAnimation(std::span<const uint8_t> file, const AnimFrame& start);

}  // namespace tools
