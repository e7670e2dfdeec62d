#pragma once
// Low-level assembly of animation files, record by record, for the writer
// and for fixtures that need exact bytes: any chunk type word, bodies
// compressed or stored as given, frame records with any magic and any
// chunk_count, filler bytes to put a record at a chosen offset.
//
// The size fields that the player never reads (file_size, frame_size,
// chunk_size) are filled with the record's true size in bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "play/decode/AnimFormat.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/LzssCompressor.h"

namespace tools {

class AnimBuilder {
 public:
  explicit AnimBuilder(LzssOptions lzss = {}) : compressor_(lzss) {}

  // The 128-byte header at the current position (file_size is set by finish()).
  void header(const play::AnimHeader& header);
  // Bytes as given, for example filler before the first frame record.
  void bytes(std::span<const uint8_t> data);
  // Filler bytes up to file offset `offset` (nothing when already there).
  void padTo(size_t offset, uint8_t value = 0);

  // Opens a frame record. Its chunk_count is the number of chunks added
  // until endFrame(), unless endFrame() is given another.
  void beginFrame(uint16_t magic = play::FRAME_MAGIC);
  void endFrame(std::optional<uint16_t> chunkCount = std::nullopt);
  // A frame record of no chunks.
  void emptyFrame() {
    beginFrame();
    endFrame();
  }

  // A chunk with this type word. With CHUNK_COMPRESSED set, `body` is the
  // expanded body and is compressed; without it, it is stored as given.
  void chunk(uint16_t chunkType, std::span<const uint8_t> body);
  // A chunk whose stored body is exactly `stored` (a hand-made stream, say).
  void storedChunk(uint16_t chunkType, std::span<const uint8_t> stored);

  size_t size() const { return out_.size(); }
  std::span<const uint8_t> data() const { return out_; }
  // The file, with file_size set when a header was written at offset 0. An
  // open frame is closed first; the builder is empty again afterwards.
  std::vector<uint8_t> finish();

 private:
  LzssCompressor compressor_;
  std::vector<uint8_t> out_;
  std::vector<uint8_t> scratch_;
  bool headerAtStart_ = false;
  std::optional<size_t> frameStart_;
  uint16_t chunksInFrame_ = 0;
};

}  // namespace tools
