/*
 * Rewrites an animation as FLC in one pass over its records. exportFlc first has readAnimation
 * check the whole input, then turns each record into a frame, copying or expanding the chunks it
 * keeps. Sizes, counts and offsets that are not known yet start as zeros and are patched through
 * putLe16 and putLe32. A failure during the walk can leave a partial `file`, so ok() must be
 * checked first.
 */
#include "tools/lib/FlcExport.h"

#include "play/decode/AnimFormat.h"
#include "tools/lib/AnimReader.h"
#include "tools/lib/BodyDecoders.h"
#include "tools/lib/Bytes.h"
#include "tools/lib/DacColour.h"
#include "tools/lib/LzssExpander.h"

namespace tools {

namespace {

constexpr uint16_t FLC_MAGIC = 0xAF12;
constexpr uint16_t FLC_DEPTH = 8;
constexpr uint16_t FLC_FLAGS = 3;  // written and closed, as finished FLC files say
constexpr size_t FLC_HEADER = 128;

// Overwrites bytes that already exist; `out` must reach at least to at + 2, as nothing grows here.
void putLe16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}
void putLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  putLe16(out, at, uint16_t(v));
  putLe16(out, at + 2, uint16_t(v >> 16));
}

// The colour entries of a (sound) colour body as the screen shows them.
void showColours(std::vector<uint8_t>& body) {
  const unsigned packets = play::loadLe16(body, 0);
  size_t at = 2;
  for (unsigned k = 0; k < packets && at + 2 <= body.size(); ++k) {
    // A count byte of 0 stands for 256 entries, which is 768 component bytes.
    const size_t count = body[at + 1] == 0 ? 256 : body[at + 1];
    at += 2;
    // `at` moves along with `i`, so it ends on the next packet's header; a body cut short ends the
    // loop early.
    for (size_t i = 0; i < 3 * count && at < body.size(); ++i, ++at) body[at] = shownComponent(body[at]);
  }
}

bool exported(uint16_t type) { return type == play::CHUNK_COLOUR || isPictureChunkType(type); }

}  // namespace

FlcExport exportFlc(std::span<const uint8_t> animation) {
  FlcExport result;
  if (animation.size() < play::ANIM_HEADER_SIZE) {
    result.error = "not an animation file: shorter than its header";
    return result;
  }
  play::AnimHeader header = play::parseAnimHeader(animation);
  if (header.type != play::TYPE_ANIMATION) {
    result.error = "not an animation file: its type word is not CT";
    return result;
  }
  AnimFrame start;
  start.picture = Picture(header.width, header.height);
  // The chunk offsets and sizes used for subspan below come from this reading, so a failed one
  // must stop here.
  AnimReading reading = readAnimation(animation, start);
  if (!reading.ok()) {
    result.error = "the animation is damaged: " + reading.error;
    return result;
  }

  std::vector<uint8_t>& out = result.file;
  out.assign(FLC_HEADER, 0);
  putLe16(out, 4, FLC_MAGIC);
  putLe16(out, 6, header.frames);
  putLe16(out, 8, header.width);
  putLe16(out, 10, header.height);
  putLe16(out, 12, FLC_DEPTH);
  putLe16(out, 14, FLC_FLAGS);
  putLe32(out, 16, header.speed);
  putLe16(out, 22, 1);  // aspect ratio 1:1
  putLe16(out, 24, 1);
  putLe32(out, 80, uint32_t(FLC_HEADER));

  for (size_t r = 0; r < reading.records.size(); ++r) {
    const RecordInfo& record = reading.records[r];
    // The second frame's offset; it stays 0 when there is only one record.
    if (r == 1) putLe32(out, 84, uint32_t(out.size()));
    // Kept as an offset because `out` may reallocate while it grows. The frame header takes 4 + 2
    // + 2 + 8 = 16 bytes.
    size_t frameStart = out.size();
    appendLe32(out, 0);
    appendLe16(out, play::FRAME_MAGIC);
    uint16_t chunks = 0;
    appendLe16(out, 0);
    out.resize(out.size() + 8, 0);
    // A record with another magic still yields a frame, just its 16 header bytes with no chunks.
    if (record.header.magic == play::FRAME_MAGIC) {
      for (const ChunkInfo& chunk : record.chunks) {
        // Chunks the player passes over mean something else, or nothing, in FLC.
        if (!exported(play::ChunkHeader{0, chunk.chunk_type}.type())) continue;
        auto stored = animation.subspan(chunk.offset + play::CHUNK_HEADER_SIZE, chunk.storedSize);
        uint16_t type = chunk.chunk_type;
        std::vector<uint8_t> body;
        if (type & play::CHUNK_COMPRESSED) {
          LzssExpansion expanded = lzssExpand(stored);
          if (!expanded.ok()) {
            result.error = "the animation is damaged: " + expanded.error;
            return result;
          }
          body = std::move(expanded.output);
          type &= 0xFF;
        } else {
          body.assign(stored.begin(), stored.end());
          showColours(body);
        }
        // The padding comes before the size is written, so the size counts it: a 7-byte body is
        // stored as 8.
        if (body.size() % 2) body.push_back(0);  // FLC chunks keep even sizes
        appendLe32(out, uint32_t(play::CHUNK_HEADER_SIZE + body.size()));
        appendLe16(out, type);
        appendBytes(out, body);
        ++chunks;
      }
    }
    putLe32(out, frameStart, uint32_t(out.size() - frameStart));
    // The count sits after the 4-byte size and 2-byte magic, and covers only the chunks written.
    putLe16(out, frameStart + 6, chunks);
  }
  putLe32(out, 0, uint32_t(out.size()));
  return result;
}

}  // namespace tools
