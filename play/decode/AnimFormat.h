#pragma once
// The records and constants of animation and script files.
//
// Every number of more than one byte is little-endian. The records are read
// from and written to byte spans field by field, never by casting memory, so
// they work at any alignment. Fields that the player never reads (sizes,
// reserved bytes) are kept only where a writer wants to fill them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace play {

// AnimHeader.type values.
constexpr uint16_t TYPE_ANIMATION = 0x5443;  // the bytes "CT"
constexpr uint16_t TYPE_SCRIPT = 0x5442;     // the bytes "BT"

constexpr uint16_t FRAME_MAGIC = 0xF1FA;

// Bit 15 of chunk_type: the body is stored as a compressed stream and the
// chunk's type is bits 0-7 (bits 8-14 are ignored).
constexpr uint16_t CHUNK_COMPRESSED = 0x8000;

// Chunk types. CHUNK_COLOUR is always stored plain, every other type always
// compressed; a compressed chunk of any type not listed here is ignored.
constexpr uint16_t CHUNK_COLOUR = 4;       // palette entries
constexpr uint16_t CHUNK_WORD_DELTA = 7;   // changes by lines, in pixel pairs
constexpr uint16_t CHUNK_LINE_DELTA = 12;  // changes to a band of consecutive lines
constexpr uint16_t CHUNK_BLACK = 13;       // empty body: the rectangle becomes colour 0
constexpr uint16_t CHUNK_BYTE_RUN = 15;    // the whole rectangle, run-length coded by rows
constexpr uint16_t CHUNK_COPY = 16;        // the whole rectangle, pixels unencoded

constexpr size_t ANIM_HEADER_SIZE = 128;
constexpr size_t FRAME_HEADER_SIZE = 16;
constexpr size_t CHUNK_HEADER_SIZE = 6;

// Largest expanded body of a compressed chunk.
constexpr size_t EXPAND_LIMIT = 204800;

// The animation rectangle never exceeds the 640x480 screen.
constexpr uint16_t MAX_WIDTH = 640;
constexpr uint16_t MAX_HEIGHT = 480;

constexpr size_t PALETTE_ENTRIES = 256;

// 128 bytes at file offset 0 of animation and script files.
struct AnimHeader {
  uint32_t file_size = 0;  // offset 0, not read by the player
  uint16_t type = 0;       // offset 4
  uint16_t frames = 0;     // offset 6: frame records, not counting the ring frame
  uint16_t width = 0;      // offset 8: pixels per row, at most 640
  uint16_t height = 0;     // offset 10: rows, at most 480
  uint16_t speed = 0;      // offset 16: milliseconds from one frame start to the next
  // Offset 80. Only the low 16 bits are read: the first frame record lies in
  // the first 32,768 bytes of the file (128 when it follows the header).
  uint32_t frame1_offset = 0;

  uint16_t firstFramePosition() const { return uint16_t(frame1_offset); }
};

// 16 bytes at the start of each frame record.
struct FrameHeader {
  uint32_t frame_size = 0;  // offset 0, not read by the player
  uint16_t magic = 0;       // offset 4
  // Offset 6: chunks that follow. A record whose magic is not FRAME_MAGIC is
  // its 16 header bytes alone, whatever this says.
  uint16_t chunk_count = 0;

  bool hasChunks() const { return magic == FRAME_MAGIC; }
};

// 6 bytes at the start of each chunk.
struct ChunkHeader {
  uint32_t chunk_size = 0;  // offset 0, not read by the player
  uint16_t chunk_type = 0;  // offset 4

  bool compressed() const { return (chunk_type & CHUNK_COMPRESSED) != 0; }
  // The type that picks the decoder: bits 0-7 of a compressed chunk's word,
  // the whole word of a plain one.
  uint16_t type() const { return compressed() ? uint16_t(chunk_type & 0xFF) : chunk_type; }
};

// Little-endian access to a span. A read past the end of the span gives 0 for
// the missing bytes and a write past it is dropped, so a short span is never
// overrun.
uint16_t loadLe16(std::span<const uint8_t> bytes, size_t offset);
uint32_t loadLe32(std::span<const uint8_t> bytes, size_t offset);
void storeLe16(std::span<uint8_t> bytes, size_t offset, uint16_t value);
void storeLe32(std::span<uint8_t> bytes, size_t offset, uint32_t value);

// Parsers read the record from the start of the span (missing bytes as 0).
AnimHeader parseAnimHeader(std::span<const uint8_t> bytes);
FrameHeader parseFrameHeader(std::span<const uint8_t> bytes);
ChunkHeader parseChunkHeader(std::span<const uint8_t> bytes);

// Serialisers fill every byte of the record; reserved bytes are 0.
std::array<uint8_t, ANIM_HEADER_SIZE> serialiseAnimHeader(const AnimHeader& header);
std::array<uint8_t, FRAME_HEADER_SIZE> serialiseFrameHeader(const FrameHeader& header);
std::array<uint8_t, CHUNK_HEADER_SIZE> serialiseChunkHeader(const ChunkHeader& header);

}  // namespace play
