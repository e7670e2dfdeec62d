#pragma once
// A reference reader of animation files: plays every frame record onto an
// off-screen picture and palette and lists what each record held. Strict, as
// the body decoders are: a file outside the format is reported with where it
// went wrong.
#include <cstdint>
#include <functional>
#include <optional>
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

// Where a file first leaves the format. `record` is the 1-based frame
// record (0: the header), `chunk` the 1-based chunk in it (0: none).
struct ReadFault {
  size_t offset = 0;
  unsigned record = 0;
  unsigned chunk = 0;
  std::optional<uint16_t> chunk_type;  // the type word of that chunk, once read
  std::string text;
};

struct AnimReading {
  play::AnimHeader header;
  std::vector<AnimFrame> shown;  // after each frame record kept, the ring frame last
  std::vector<RecordInfo> records;
  size_t end = 0;     // file offset after the ring frame
  std::string error;  // "at offset N: what", empty when the whole file is sound
  ReadFault fault;    // the same, by record and chunk
  bool ok() const { return error.empty(); }
};

// "colour", "line delta", ... for the types the player decodes, "type N"
// for the others (the type as the player picks the decoder).
std::string chunkTypeName(uint16_t chunkType);

// "frame 12, chunk 2 (line delta)", "frame 13 (ring frame)", "header".
std::string faultPlace(const AnimReading& reading);

// Which frame records' pictures a reading keeps in `shown`, by 0-based
// record number (the ring frame is number `frames`); empty: all of them. A
// short file may claim 65,535 frames of 640x480, 20 GB of pictures: a reader
// that needs only some keeps only those.
using KeepShown = std::function<bool(size_t record)>;

// `start` is what the rectangle and palette show before the first record;
// its picture must have the header's size.
AnimReading readAnimation(std::span<const uint8_t> file, const AnimFrame& start, const KeepShown& keep = {});

}  // namespace tools
