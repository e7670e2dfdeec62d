#include "play/decode/AnimFormat.h"

namespace play {

namespace {

uint8_t byteAt(std::span<const uint8_t> bytes, size_t offset) { return offset < bytes.size() ? bytes[offset] : 0; }

void putByte(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  if (offset < bytes.size()) bytes[offset] = value;
}

}  // namespace

uint16_t loadLe16(std::span<const uint8_t> bytes, size_t offset) {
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

AnimHeader parseAnimHeader(std::span<const uint8_t> bytes) {
  AnimHeader h;
  h.file_size = loadLe32(bytes, 0);
  h.type = loadLe16(bytes, 4);
  h.frames = loadLe16(bytes, 6);
  h.width = loadLe16(bytes, 8);
  h.height = loadLe16(bytes, 10);
  h.speed = loadLe16(bytes, 16);
  h.frame1_offset = loadLe32(bytes, 80);
  return h;
}

FrameHeader parseFrameHeader(std::span<const uint8_t> bytes) {
  FrameHeader h;
  h.frame_size = loadLe32(bytes, 0);
  h.magic = loadLe16(bytes, 4);
  h.chunk_count = loadLe16(bytes, 6);
  return h;
}

ChunkHeader parseChunkHeader(std::span<const uint8_t> bytes) {
  ChunkHeader h;
  h.chunk_size = loadLe32(bytes, 0);
  h.chunk_type = loadLe16(bytes, 4);
  return h;
}

std::array<uint8_t, ANIM_HEADER_SIZE> serialiseAnimHeader(const AnimHeader& header) {
  std::array<uint8_t, ANIM_HEADER_SIZE> out{};
  storeLe32(out, 0, header.file_size);
  storeLe16(out, 4, header.type);
  storeLe16(out, 6, header.frames);
  storeLe16(out, 8, header.width);
  storeLe16(out, 10, header.height);
  storeLe16(out, 16, header.speed);
  storeLe32(out, 80, header.frame1_offset);
  return out;
}

std::array<uint8_t, FRAME_HEADER_SIZE> serialiseFrameHeader(const FrameHeader& header) {
  std::array<uint8_t, FRAME_HEADER_SIZE> out{};
  storeLe32(out, 0, header.frame_size);
  storeLe16(out, 4, header.magic);
  storeLe16(out, 6, header.chunk_count);
  return out;
}

std::array<uint8_t, CHUNK_HEADER_SIZE> serialiseChunkHeader(const ChunkHeader& header) {
  std::array<uint8_t, CHUNK_HEADER_SIZE> out{};
  storeLe32(out, 0, header.chunk_size);
  storeLe16(out, 4, header.chunk_type);
  return out;
}

}  // namespace play
