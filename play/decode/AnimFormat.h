#pragma once
// The records and constants of animation and script files.
//
// Every number of more than one byte is little-endian. The records are read
// from and written to byte spans field by field, never by casting memory, so
// they work at any alignment. Fields that the player never reads (sizes,
// reserved bytes) are kept only where a writer wants to fill them.
//
// Each record's fields are described once, in its Layout below (offset and
// width of every field); the parser, the serialiser, the tools and the
// player's header copies all go through that description.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>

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

// Little-endian access to a span. A read past the end of the span gives 0 for
// the missing bytes and a write past it is dropped, so a short span is never
// overrun.
uint16_t loadLe16(std::span<const uint8_t> bytes, size_t offset);
uint32_t loadLe32(std::span<const uint8_t> bytes, size_t offset);
void storeLe16(std::span<uint8_t> bytes, size_t offset, uint16_t value);
void storeLe32(std::span<uint8_t> bytes, size_t offset, uint32_t value);

// One little-endian field of a record: where it lies in the record's bytes,
// and the member of the parsed record that holds it. A record's Layout lists
// its fields in `fields`; bytes no field covers are reserved (not read,
// written as 0).
template <class Record, class T>
struct RecordField {
  static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
  static constexpr size_t WIDTH = sizeof(T);
  uint16_t offset;
  T Record::*member;

  T load(std::span<const uint8_t> record) const {
    if constexpr (sizeof(T) == 2) return loadLe16(record, offset);
    else return loadLe32(record, offset);
  }
  void store(std::span<uint8_t> record, T value) const {
    if constexpr (sizeof(T) == 2) storeLe16(record, offset, value);
    else storeLe32(record, offset, value);
  }
};

// 128 bytes at file offset 0 of animation and script files.
struct AnimHeader {
  uint32_t file_size = 0;  // not read by the player
  uint16_t type = 0;
  uint16_t frames = 0;  // frame records, not counting the ring frame
  uint16_t width = 0;   // pixels per row, at most 640
  uint16_t height = 0;  // rows, at most 480
  uint16_t speed = 0;   // milliseconds from one frame start to the next
  // Only the low 16 bits are read: the first frame record lies in the first
  // 32,768 bytes of the file (128 when it follows the header).
  uint32_t frame1_offset = 0;

  uint16_t firstFramePosition() const { return uint16_t(frame1_offset); }
};

struct AnimHeaderLayout {
  using Record = AnimHeader;
  using F16 = RecordField<AnimHeader, uint16_t>;
  using F32 = RecordField<AnimHeader, uint32_t>;
  static constexpr size_t SIZE = ANIM_HEADER_SIZE;
  static constexpr F32 file_size{0, &AnimHeader::file_size};
  static constexpr F16 type{4, &AnimHeader::type};
  static constexpr F16 frames{6, &AnimHeader::frames};
  static constexpr F16 width{8, &AnimHeader::width};
  static constexpr F16 height{10, &AnimHeader::height};
  static constexpr F16 speed{16, &AnimHeader::speed};
  static constexpr F32 frame1_offset{80, &AnimHeader::frame1_offset};
  static constexpr std::tuple fields{file_size, type, frames, width, height, speed, frame1_offset};
};

// 16 bytes at the start of each frame record.
struct FrameHeader {
  uint32_t frame_size = 0;  // not read by the player
  uint16_t magic = 0;
  // Chunks that follow. A record whose magic is not FRAME_MAGIC is its 16
  // header bytes alone, whatever this says.
  uint16_t chunk_count = 0;

  bool hasChunks() const { return magic == FRAME_MAGIC; }
};

struct FrameHeaderLayout {
  using Record = FrameHeader;
  using F16 = RecordField<FrameHeader, uint16_t>;
  using F32 = RecordField<FrameHeader, uint32_t>;
  static constexpr size_t SIZE = FRAME_HEADER_SIZE;
  static constexpr F32 frame_size{0, &FrameHeader::frame_size};
  static constexpr F16 magic{4, &FrameHeader::magic};
  static constexpr F16 chunk_count{6, &FrameHeader::chunk_count};
  static constexpr std::tuple fields{frame_size, magic, chunk_count};
};

// 6 bytes at the start of each chunk.
struct ChunkHeader {
  uint32_t chunk_size = 0;  // not read by the player
  uint16_t chunk_type = 0;

  bool compressed() const { return (chunk_type & CHUNK_COMPRESSED) != 0; }
  // The type that picks the decoder: bits 0-7 of a compressed chunk's word,
  // the whole word of a plain one.
  uint16_t type() const { return compressed() ? uint16_t(chunk_type & 0xFF) : chunk_type; }
};

struct ChunkHeaderLayout {
  using Record = ChunkHeader;
  using F16 = RecordField<ChunkHeader, uint16_t>;
  using F32 = RecordField<ChunkHeader, uint32_t>;
  static constexpr size_t SIZE = CHUNK_HEADER_SIZE;
  static constexpr F32 chunk_size{0, &ChunkHeader::chunk_size};
  static constexpr F16 chunk_type{4, &ChunkHeader::chunk_type};
  static constexpr std::tuple fields{chunk_size, chunk_type};
};

// Reads every field of the layout from the start of the span (missing bytes as 0).
template <class Layout>
typename Layout::Record parseRecord(std::span<const uint8_t> bytes) {
  typename Layout::Record record;
  std::apply([&](const auto&... field) { ((record.*field.member = field.load(bytes)), ...); }, Layout::fields);
  return record;
}

// Writes every field of the layout into a record-sized array; reserved bytes are 0.
template <class Layout>
std::array<uint8_t, Layout::SIZE> serialiseRecord(const typename Layout::Record& record) {
  std::array<uint8_t, Layout::SIZE> out{};
  std::apply([&](const auto&... field) { (field.store(out, record.*field.member), ...); }, Layout::fields);
  return out;
}

// The fields of a layout lie in the record, in order, none overlapping.
template <class Layout>
constexpr bool FieldsInOrder() {
  size_t end = 0;
  bool ok = true;
  std::apply([&](const auto&... field) { ((ok = ok && field.offset >= end, end = field.offset + field.WIDTH), ...); },
             Layout::fields);
  return ok && end <= Layout::SIZE;
}
static_assert(FieldsInOrder<AnimHeaderLayout>());
static_assert(FieldsInOrder<FrameHeaderLayout>());
static_assert(FieldsInOrder<ChunkHeaderLayout>());

// The parsers and serialisers of the three records.
AnimHeader parseAnimHeader(std::span<const uint8_t> bytes);
FrameHeader parseFrameHeader(std::span<const uint8_t> bytes);
ChunkHeader parseChunkHeader(std::span<const uint8_t> bytes);
std::array<uint8_t, ANIM_HEADER_SIZE> serialiseAnimHeader(const AnimHeader& header);
std::array<uint8_t, FRAME_HEADER_SIZE> serialiseFrameHeader(const FrameHeader& header);
std::array<uint8_t, CHUNK_HEADER_SIZE> serialiseChunkHeader(const ChunkHeader& header);

}  // namespace play
