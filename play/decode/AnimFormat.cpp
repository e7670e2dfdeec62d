/*
 * Turns the file's three headers into structs and back. The parsers and serialisers run the layout
 * templates, whose fields call the 16- and 32-bit loads and stores here. Those split down to
 * single bytes, so the bounds test sits in one pair of helpers.
 */
#include "play/decode/AnimFormat.h"

namespace play {

namespace {

uint8_t byteAt(std::span<const uint8_t> bytes, size_t offset) { return offset < bytes.size() ? bytes[offset] : 0; }

void putByte(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  if (offset < bytes.size()) bytes[offset] = value;
}

}  // namespace

uint16_t loadLe16(std::span<const uint8_t> bytes, size_t offset) {
  // Bytes FA F1 load as F1FAh; if the span ends after FA, the result is 00FAh.
  return uint16_t(byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8));
}

uint32_t loadLe32(std::span<const uint8_t> bytes, size_t offset) {
  return loadLe16(bytes, offset) | (uint32_t(loadLe16(bytes, offset + 2)) << 16);
}

void storeLe16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  putByte(bytes, offset, uint8_t(value));
  putByte(bytes, offset + 1, uint8_t(value >> 8));
}

void storeLe32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  storeLe16(bytes, offset, uint16_t(value));
  storeLe16(bytes, offset + 2, uint16_t(value >> 16));
}

AnimHeader parseAnimHeader(std::span<const uint8_t> bytes) { return parseRecord<AnimHeaderLayout>(bytes); }
// With fewer than 6 bytes the magic is incomplete, so hasChunks() is false.
FrameHeader parseFrameHeader(std::span<const uint8_t> bytes) { return parseRecord<FrameHeaderLayout>(bytes); }
ChunkHeader parseChunkHeader(std::span<const uint8_t> bytes) { return parseRecord<ChunkHeaderLayout>(bytes); }

// Bytes 12-15, 18-79 and 84-127 belong to no field and come out 0.
std::array<uint8_t, ANIM_HEADER_SIZE> serialiseAnimHeader(const AnimHeader& header) {
  return serialiseRecord<AnimHeaderLayout>(header);
}
std::array<uint8_t, FRAME_HEADER_SIZE> serialiseFrameHeader(const FrameHeader& header) {
  return serialiseRecord<FrameHeaderLayout>(header);
}
std::array<uint8_t, CHUNK_HEADER_SIZE> serialiseChunkHeader(const ChunkHeader& header) {
  return serialiseRecord<ChunkHeaderLayout>(header);
}

}  // namespace play
