/*
 * Plays a file's records in order onto one running picture and palette. readAnimation checks the
 * header and the start picture, then has Reading take each record and its chunks; a position
 * handed down by reference moves past what each step consumed. Every failure goes through fail(),
 * which adds the offset and text to the record and chunk numbers already noted, and ends the
 * reading. What was read before the fault stays in the result.
 */
#include "tools/lib/AnimReader.h"

#include "tools/lib/BodyDecoders.h"
#include "tools/lib/LzssExpander.h"

namespace tools {

using namespace play;

namespace {

class Reading {
 public:
  Reading(std::span<const uint8_t> file, AnimReading& out, const KeepShown& keep)
      : file_(file), out_(out), keep_(keep) {}

  bool fail(size_t offset, const std::string& text) {
    out_.error = "at offset " + std::to_string(offset) + ": " + text;
    out_.fault.offset = offset;
    out_.fault.text = text;
    return false;
  }

  bool readChunk(size_t& pos, AnimFrame& shown, RecordInfo& record) {
    // Noted before anything is read, so that a failure below already has its place. The type is
    // cleared so that a header cut short does not show the type of the chunk before.
    out_.fault.chunk = unsigned(record.chunks.size() + 1);
    out_.fault.chunk_type.reset();
    if (file_.size() - pos < CHUNK_HEADER_SIZE) return fail(pos, "chunk header past the end of the file");
    ChunkHeader header = parseChunkHeader(file_.subspan(pos));
    out_.fault.chunk_type = header.chunk_type;
    ChunkInfo info{pos, header.chunk_type, 0, 0};
    const size_t bodyAt = pos + CHUNK_HEADER_SIZE;
    std::span<const uint8_t> rest = file_.subspan(bodyAt);
    BodyRead read;
    if (header.compressed()) {
      // The expander is given all the rest of the file and reports how much it consumed. That
      // count, not the header's chunk_size, finds the next chunk.
      LzssExpansion expanded = lzssExpand(rest);
      if (!expanded.ok()) return fail(bodyAt, expanded.error);
      info.storedSize = expanded.consumed;
      info.bodySize = expanded.output.size();
      if (header.type() == CHUNK_COLOUR) return fail(pos, "compressed colour chunk");
      if (isPictureChunkType(header.type())) {
        read = decodePictureBody(header.type(), expanded.output, shown.picture);
        // Tested only after a sound decode, so that the decoder's own error is not overwritten.
        if (read.ok() && read.consumed != expanded.output.size()) read.error = "body longer than its decoder reads";
      }
    } else {
      if (header.type() != CHUNK_COLOUR) return fail(pos, "plain chunk of type " + std::to_string(header.type()));
      read = decodeColourBody(rest, shown.palette);
      info.storedSize = info.bodySize = read.consumed;
    }
    if (!read.ok()) return fail(bodyAt, read.error);
    record.chunks.push_back(info);
    pos = bodyAt + info.storedSize;
    return true;
  }

  bool readRecord(size_t& pos, AnimFrame& shown) {
    out_.fault.record = unsigned(out_.records.size() + 1);
    out_.fault.chunk = 0;
    // The first test keeps the subtraction from wrapping: with pos 300 in a 200-byte file it would
    // give a huge size.
    if (pos > file_.size() || file_.size() - pos < FRAME_HEADER_SIZE)
      return fail(pos, "frame header past the end of the file");
    RecordInfo record{pos, parseFrameHeader(file_.subspan(pos)), {}};
    pos += FRAME_HEADER_SIZE;
    // A record without chunks moves pos past its header only, but still counts as a record and
    // shows the previous picture again.
    if (record.header.hasChunks())
      for (unsigned k = 0; k < record.header.chunk_count; ++k)
        if (!readChunk(pos, shown, record)) return false;
    // Must come before the record is added, while records.size() is still its 0-based number. A
    // record that fails midway is neither kept nor listed.
    if (!keep_ || keep_(out_.records.size())) out_.shown.push_back(shown);
    out_.records.push_back(std::move(record));
    out_.fault.chunk = 0;
    return true;
  }

 private:
  std::span<const uint8_t> file_;
  AnimReading& out_;
  // A reference: the caller's function must outlive the reading.
  const KeepShown& keep_;
};

}  // namespace

std::string chunkTypeName(uint16_t chunkType) {
  switch (ChunkHeader{0, chunkType}.type()) {
    case CHUNK_COLOUR: return "colour";
    case CHUNK_WORD_DELTA: return "word delta";
    case CHUNK_LINE_DELTA: return "line delta";
    case CHUNK_BLACK: return "black";
    case CHUNK_BYTE_RUN: return "byte run";
    case CHUNK_COPY: return "copy";
    default: return "type " + std::to_string(ChunkHeader{0, chunkType}.type());
  }
}

std::string faultPlace(const AnimReading& reading) {
  const ReadFault& f = reading.fault;
  if (f.record == 0) return "header";
  std::string place = "frame " + std::to_string(f.record);
  // With 12 frames in the header, record 13 is the ring frame. The record number also stays set
  // after a sound reading, so ask ok() first.
  if (f.record == unsigned(reading.header.frames) + 1) place += " (ring frame)";
  if (f.chunk != 0) place += ", chunk " + std::to_string(f.chunk);
  if (f.chunk != 0 && f.chunk_type) place += " (" + chunkTypeName(*f.chunk_type) + ")";
  return place;
}

AnimReading readAnimation(std::span<const uint8_t> file, const AnimFrame& start, const KeepShown& keep) {
  AnimReading out;
  Reading reading(file, out, keep);
  if (file.size() < ANIM_HEADER_SIZE) {
    reading.fail(0, "file shorter than its header");
    return out;
  }
  out.header = parseAnimHeader(file);
  const AnimHeader& h = out.header;
  if (h.type != TYPE_ANIMATION) {
    reading.fail(4, "not an animation file");
    return out;
  }
  if (h.width == 0 || h.width > MAX_WIDTH || h.height == 0 || h.height > MAX_HEIGHT) {
    reading.fail(8, "rectangle outside 1x1 to 640x480");
    return out;
  }
  if (start.picture.width != h.width || start.picture.height != h.height ||
      start.picture.pixels.size() != size_t(h.width) * h.height) {
    reading.fail(8, "start picture does not have the header's size");
    return out;
  }
  size_t pos = h.firstFramePosition();
  if (pos < ANIM_HEADER_SIZE || pos >= 32768) {
    reading.fail(80, "first frame record outside offsets 128..32767");
    return out;
  }
  AnimFrame shown = start;
  // Runs to frames inclusive, the last pass being the ring frame. Bytes after it are not a fault;
  // end tells where they begin, and stays 0 when a record fails.
  for (unsigned k = 0; k <= h.frames; ++k)
    if (!reading.readRecord(pos, shown)) return out;
  out.end = pos;
  return out;
}

}  // namespace tools
