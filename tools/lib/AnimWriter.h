#pragma once
// The animation writer: a sequence of pictures with their palettes in, a
// complete animation file out. Each frame record holds a colour chunk with
// only the entries that changed and the smallest of the picture encodings
// (black, copy, byte run, line delta, word delta, or black followed by a
// delta) after compression, where a delta with long fills (PictureEncoders.h)
// may be slightly larger for its faster decoding; a body that would expand
// past EXPAND_LIMIT is split into bands of lines. The ring frame after the
// last record turns the last picture and palette back into the first.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/lib/Bytes.h"
#include "tools/lib/LzssCompressor.h"
#include "tools/lib/Picture.h"

namespace tools {

// One chunk as it goes into a frame record.
struct EncodedChunk {
  uint16_t chunk_type = 0;  // the type word, CHUNK_COMPRESSED included where set
  Body stored;              // the stored body (a compressed stream, or a plain colour body)
};

// A picture chunk before compression: its type (without CHUNK_COMPRESSED)
// and its expanded body.
struct PlannedChunk {
  uint16_t type = 0;
  Body body;
};
using PicturePlan = std::vector<PlannedChunk>;

// Picks the chunks of one frame record.
class FrameEncoder {
 public:
  // The candidates are ranked by their size under a quick setting of the
  // compressor; the one chosen is compressed with `lzss`.
  explicit FrameEncoder(LzssOptions lzss = {}) : compressor_(lzss), ranking_(LzssOptions{RANKING_CHAIN}) {}

  // The chunks that turn what is shown, `from` (null: unknown, as before the
  // first frame, so everything is written), into `to`, a picture of 1x1 to
  // 640x480. A `from` picture of another size counts as unknown.
  std::vector<EncodedChunk> encode(const AnimFrame* from, const AnimFrame& to);

  // Only the picture chunks: none when nothing changed, else the smallest of
  // black; copy and byte run where their bodies fit; line delta and word delta
  // (in bands where needed, with short or long fills) from `from` and, after a
  // black chunk, from black.
  PicturePlan planPicture(const Picture* from, const Picture& to);
  std::vector<EncodedChunk> encodePicture(const Picture* from, const Picture& to);

 private:
  static constexpr unsigned RANKING_CHAIN = 4;

  size_t estimate(const PicturePlan& plan);

  LzssCompressor compressor_;
  LzssCompressor ranking_;
  Body scratch_;
};

struct WriterOptions {
  uint16_t speed = 70;  // milliseconds per frame
  LzssOptions lzss;
};

struct WriteResult {
  std::vector<uint8_t> file;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Refuses (with a message) an empty sequence, more than 65535 frames, a size
// outside 1x1 to 640x480, or pictures of different sizes.
WriteResult writeAnimation(std::span<const AnimFrame> frames, const WriterOptions& options = {});

}  // namespace tools
