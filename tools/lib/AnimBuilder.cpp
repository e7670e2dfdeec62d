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
  FrameHeaderLayout::frame_size.store(record, uint32_t(record.size()));
  FrameHeaderLayout::chunk_count.store(record, chunkCount.value_or(chunksInFrame_));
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

bool AnimBuilder::fillerChunk(size_t bytes, uint16_t chunkType) {
  if (bytes < CHUNK_HEADER_SIZE + 3 || bytes > MAX_FILLER) return false;
  const size_t stored = bytes - CHUNK_HEADER_SIZE;
  // m items and the end item take m + 2 bytes plus a flag byte per eight;
  // each item that is a reference rather than a literal adds one more byte,
  // and every item but the first may be one. Some m always fits; the largest
  // needs the fewest references and so expands the least.
  for (size_t items = stored;; --items) {
    const size_t least = items + 2 + (items + 8) / 8;
    const size_t most = least + (items > 0 ? items - 1 : 0);
    if (stored < least || stored > most) continue;
    size_t references = stored - least;
    scratch_.clear();
    LzssStreamWriter w(scratch_);
    for (size_t k = 0; k < items; ++k) {
      if (k > 0 && references > 0) {
        w.reference(1, LZSS_MIN_LENGTH);
        --references;
      } else {
        w.literal(uint8_t(k));
      }
    }
    w.end();
    storedChunk(chunkType, scratch_);
    return true;
  }
}

std::vector<uint8_t> AnimBuilder::finish() {
  endFrame();
  if (headerAtStart_) AnimHeaderLayout::file_size.store(out_, uint32_t(out_.size()));
  std::vector<uint8_t> file = std::move(out_);
  out_.clear();
  headerAtStart_ = false;
  return file;
}

}  // namespace tools
