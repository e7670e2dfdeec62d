#include "tools/lib/AnimBuilder.h"

namespace tools {

using namespace play;

void AnimBuilder::header(const AnimHeader& header) {
  if (out_.empty()) headerAtStart_ = true;
  appendBytes(out_, serialiseAnimHeader(header));
}

void AnimBuilder::bytes(std::span<const uint8_t> data) { appendBytes(out_, data); }

void AnimBuilder::padTo(size_t offset, uint8_t value) {
  if (out_.size() < offset) out_.resize(offset, value);
}

void AnimBuilder::beginFrame(uint16_t magic) {
  if (frameStart_) endFrame();
  frameStart_ = out_.size();
  chunksInFrame_ = 0;
  FrameHeader h;
  h.magic = magic;
  appendBytes(out_, serialiseFrameHeader(h));
}

void AnimBuilder::endFrame(std::optional<uint16_t> chunkCount) {
  if (!frameStart_) return;
  std::span<uint8_t> record(out_.data() + *frameStart_, out_.size() - *frameStart_);
  storeLe32(record, 0, uint32_t(record.size()));
  storeLe16(record, 6, chunkCount.value_or(chunksInFrame_));
  frameStart_.reset();
}

void AnimBuilder::chunk(uint16_t chunkType, std::span<const uint8_t> body) {
  if (!(chunkType & CHUNK_COMPRESSED)) {
    storedChunk(chunkType, body);
    return;
  }
  scratch_.clear();
  compressor_.compress(body, scratch_);
  storedChunk(chunkType, scratch_);
}

void AnimBuilder::storedChunk(uint16_t chunkType, std::span<const uint8_t> stored) {
  ChunkHeader h;
  h.chunk_size = uint32_t(CHUNK_HEADER_SIZE + stored.size());
  h.chunk_type = chunkType;
  appendBytes(out_, serialiseChunkHeader(h));
  appendBytes(out_, stored);
  ++chunksInFrame_;
}

std::vector<uint8_t> AnimBuilder::finish() {
  endFrame();
  if (headerAtStart_) storeLe32(out_, 0, uint32_t(out_.size()));
  std::vector<uint8_t> file = std::move(out_);
  out_.clear();
  headerAtStart_ = false;
  return file;
}

}  // namespace tools
