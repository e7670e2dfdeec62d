/*
 * Decodes FLI and FLC files into a list of finished frames, each a picture with its palette.
 * readFlic checks the header, then walks the file's records; in a frame record it walks the chunks
 * and hands each body to decodeChunk. One AnimFrame, `shown`, is carried through the whole walk:
 * chunks change it in place and a copy is stored after each frame record, so deltas build on what
 * earlier frames left. The first error ends the reading.
 */
#include "tools/lib/import/FlicReader.h"

#include <algorithm>

#include "play/decode/AnimFormat.h"
#include "tools/lib/BodyCursor.h"
#include "tools/lib/BodyDecoders.h"

namespace tools {

using play::loadLe16;
using play::loadLe32;

namespace {

constexpr size_t HEADER_SIZE = 128;
constexpr size_t RECORD_HEADER_SIZE = 16;
constexpr size_t CHUNK_HEADER_SIZE = 6;
constexpr uint16_t FRAME_TYPE = 0xF1FA;
// Chunk types of the standard formats.
constexpr uint16_t COLOUR_256 = 4;
constexpr uint16_t DELTA_FLC = 7;
constexpr uint16_t COLOUR_64 = 11;
constexpr uint16_t DELTA_FLI = 12;
constexpr uint16_t BLACK = 13;
constexpr uint16_t BYTE_RUN = 15;
constexpr uint16_t COPY = 16;
constexpr unsigned FLI_JIFFY_US = 14286;  // 1/70 s
constexpr uint16_t MAX_SIDE = 4096;       // larger pictures only scaled down would fit anyway

// COLOUR_256 and COLOUR_64: packets of (skip, count, count x RGB), no pad.
void decodeColour(BodyCursor& in, Palette& palette, bool sixBit) {
  const unsigned packets = in.word();
  // Runs on from packet to packet: a skip counts from the entry after the last one written, not
  // from entry 0.
  size_t index = 0;
  for (unsigned k = 0; k < packets && !in.failed(); ++k) {
    index += in.byte();
    const unsigned countByte = in.byte();
    // The count is a single byte, so 0 stands for 256, a whole palette in one packet.
    const size_t count = countByte == 0 ? 256 : countByte;
    if (in.failed()) return;
    if (index + count > palette.size()) return in.fail("colour packet beyond entry 255");
    for (size_t i = 0; i < count && !in.failed(); ++i, ++index) {
      std::span<const uint8_t> rgb = in.bytes(3);
      if (in.failed()) return;
      // Widens 6 bits to 8 by repeating the top two bits at the bottom, which keeps both ends of
      // the range: 0 stays 0, 32 becomes 128 | 2 = 130 and 63 becomes 252 | 3 = 255.
      auto scale = [&](uint8_t v) { return sixBit ? uint8_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)) : v; };
      palette[index] = {scale(rgb[0]), scale(rgb[1]), scale(rgb[2])};
    }
  }
}

// BYTE_RUN: the packet count byte of each row is not trusted (old writers
// left it wrong for wide pictures); a row ends when it is full.
void decodeByteRun(BodyCursor& in, Picture& picture) {
  for (unsigned y = 0; y < picture.height && !in.failed(); ++y) {
    RowWriter row(picture, y, in);
    in.byte();
    while (row.column() < picture.width && !in.failed()) {
      // A count from 0 up repeats one byte, a negative one copies that many literal bytes: -3
      // takes the next three. A zero count writes nothing but still uses input, so the loop cannot
      // spin on it.
      const int n = in.signedByte();
      if (n >= 0) {
        const uint8_t value = in.byte();
        row.fill(size_t(n), std::span<const uint8_t>(&value, 1));
      } else {
        row.copy(in.bytes(size_t(-n)));
      }
    }
  }
}

// DELTA_FLC: a line count, then per line opcode words: 11b in the top bits
// skips lines, 10b sets the line's last pixel, 00b gives its packet count.
void decodeWordDelta(BodyCursor& in, Picture& picture) {
  const unsigned lines = in.word();
  size_t y = 0;
  // `line` counts the lines that carry packets; skip words and last-pixel words do not advance it.
  for (unsigned line = 0; line < lines && !in.failed();) {
    const uint16_t op = in.word();
    if (in.failed()) return;
    if ((op & 0xC000) == 0xC000) {
      // The word is a negative 16-bit number of lines: 0xFFFD skips 0x10000 - 0xFFFD = 3. Skipping
      // below the picture is an error only if a later word then addresses a line there.
      y += size_t(0x10000 - op);
      continue;
    }
    if (y >= picture.height)
      return in.fail("line " + std::to_string(y) + " is below the " + std::to_string(picture.height) + "-line picture");
    if ((op & 0xC000) == 0x8000) {
      // The colour is the low byte of the word. y stays where it is, because the packet count of
      // the same line is still to come.
      picture.at(picture.width - 1u, unsigned(y)) = uint8_t(op);
      continue;
    }
    if (op & 0x4000) return in.fail("undefined word-delta opcode");
    RowWriter(picture, unsigned(y), in).pairPackets(op);
    ++y;
    ++line;
  }
}

// Applies one chunk to `frame` in place. The returned text is empty both for success and for a
// chunk type that is passed over, so the caller carries on in either case.
std::string decodeChunk(uint16_t type, std::span<const uint8_t> body, bool fli, AnimFrame& frame) {
  BodyCursor in(body);
  switch (type) {
    case COLOUR_256:
      if (fli) return {};  // FLI has no 8-bit colour chunk: unknown there
      decodeColour(in, frame.palette, false);
      break;
    case COLOUR_64: decodeColour(in, frame.palette, true); break;
    case DELTA_FLC:
      if (fli) return {};
      decodeWordDelta(in, frame.picture);
      break;
    case BYTE_RUN: decodeByteRun(in, frame.picture); break;
    case DELTA_FLI:
    case BLACK:
    case COPY: return decodePictureBody(type, body, frame.picture).error;
    default: return {};  // the thumbnail (18) and anything else: not part of the picture
  }
  return in.result().error;
}

}  // namespace

// Passing this test guarantees the full 128-byte header, which readFlic relies on for its reads at
// fixed offsets.
bool isStandardFlic(std::span<const uint8_t> file) {
  if (file.size() < HEADER_SIZE) return false;
  const uint16_t magic = loadLe16(file, 4);
  return magic == FLI_MAGIC || magic == FLC_MAGIC;
}

FlicReading readFlic(std::span<const uint8_t> file) {
  FlicReading out;
  if (!isStandardFlic(file)) {
    out.error = "not a standard FLI or FLC file";
    return out;
  }
  const bool fli = loadLe16(file, 4) == FLI_MAGIC;
  const unsigned frames = loadLe16(file, 6);
  uint16_t width = loadLe16(file, 8), height = loadLe16(file, 10);
  if (fli && (width == 0 || height == 0)) width = 320, height = 200;
  if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) {
    out.error =
        "header: picture size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1x1 to 4096x4096";
    return out;
  }
  if (frames == 0) {
    out.error = "header: no frames";
    return out;
  }
  // Counted at one byte a pixel: at 4096x4096 (16 MiB a frame) 64 frames just fit and 65 are
  // refused.
  if (uint64_t(frames) * width * height > MAX_DECODED_BYTES) {
    out.error = "header: " + std::to_string(frames) + " frames of " + std::to_string(width) + "x" +
                std::to_string(height) + " are more than flick holds at once (1 GB)";
    return out;
  }
  const uint16_t depth = loadLe16(file, 12);
  if (!fli && depth != 8 && depth != 0) {
    out.error = "header: " + std::to_string(depth) + " bits a pixel; only 8-bit (256-colour) files are read";
    return out;
  }
  // FLI speeds are rounded to the nearest millisecond: 5 gives (71430 + 500) / 1000 = 71.
  out.speedMs = fli ? uint32_t((uint64_t(loadLe16(file, 16)) * FLI_JIFFY_US + 500) / 1000) : loadLe32(file, 16);
  size_t pos = HEADER_SIZE;
  // An FLC header gives the offset of its first frame at byte 80. A value below 128 would point
  // into the header itself, so the records are then taken to start right after it.
  if (!fli && loadLe32(file, 80) >= HEADER_SIZE) pos = loadLe32(file, 80);

  AnimFrame shown{Picture(width, height), {}};
  // Counts stored frames, not records: other record types move `pos` on without using up the
  // header's frame count.
  while (out.frames.size() < frames) {
    const std::string where = "frame " + std::to_string(out.frames.size() + 1);
    // `pos` is compared first so that the subtraction cannot wrap.
    if (pos > file.size() || file.size() - pos < RECORD_HEADER_SIZE) {
      out.error = where + ": the file ends before it";
      return out;
    }
    const size_t size = loadLe32(file, pos);
    // The lower bound also guarantees progress: a record of size 0 would leave `pos` in place for
    // ever.
    if (size < RECORD_HEADER_SIZE || size > file.size() - pos) {
      out.error = where + ": record size " + std::to_string(size) + " does not fit the file";
      return out;
    }
    const uint16_t type = loadLe16(file, pos + 4);
    if (type == FRAME_TYPE) {
      const unsigned chunks = loadLe16(file, pos + 6);
      size_t at = pos + RECORD_HEADER_SIZE;
      for (unsigned k = 1; k <= chunks; ++k) {
        const std::string chunkWhere = where + ", chunk " + std::to_string(k);
        if (pos + size - at < CHUNK_HEADER_SIZE) {
          out.error = chunkWhere + ": past the end of its frame";
          return out;
        }
        const size_t chunkSize = loadLe32(file, at);
        const uint16_t chunkType = loadLe16(file, at + 4);
        if (chunkSize < CHUNK_HEADER_SIZE || chunkSize > pos + size - at) {
          out.error = chunkWhere + " (type " + std::to_string(chunkType) + "): size " + std::to_string(chunkSize) +
                      " does not fit its frame";
          return out;
        }
        std::string error =
            decodeChunk(chunkType, file.subspan(at + CHUNK_HEADER_SIZE, chunkSize - CHUNK_HEADER_SIZE), fli, shown);
        if (!error.empty()) {
          out.error = chunkWhere + " (type " + std::to_string(chunkType) + "): " + error;
          return out;
        }
        at += chunkSize;
      }
      // A frame record without chunks stores the previous picture again, which is how an unchanged
      // frame comes out.
      out.frames.push_back(shown);
    }
    pos += size;
  }
  return out;
}

}  // namespace tools
