/*
 * Turns chunk bodies back into pixels and palette entries, changing the caller's picture or
 * palette in place. The row decoders pull counts and data from a BodyCursor and hand pixels to a
 * RowWriter, which reports overruns through that same cursor. Since the cursor keeps its first
 * error and then reads as 0, the loops only have to test `failed()`. Deltas touch only the pixels
 * they name, so the picture must already hold the frame they build on.
 */
#include "tools/lib/BodyDecoders.h"

#include <algorithm>
#include <optional>
#include <string>

#include "tools/lib/BodyCursor.h"

namespace tools {

using namespace play;

namespace {

std::string belowRectangle(size_t line, const Picture& picture) {
  return "line " + std::to_string(line) + " is below the " + std::to_string(picture.height) + "-line rectangle";
}

void decodeByteRun(BodyCursor& in, Picture& picture) {
  for (unsigned y = 0; y < picture.height && !in.failed(); ++y) {
    RowWriter row(picture, y, in);
    const unsigned packets = in.byte();
    // A body that ends here also reads as 0 packets, but `fail` keeps the first text, so "body
    // ends early" is what gets reported.
    if (packets == 0) in.fail("line " + std::to_string(y) + ": byte-run row without packets");
    for (unsigned k = 0; k < packets && !in.failed(); ++k) {
      const int n = in.signedByte();
      // The signs run opposite to those of the line delta: n >= 0 repeats one value, n < 0 copies
      // -n literal pixels. Bytes 03 07 give 7 7 7; FE 01 02 gives 1 2.
      if (n >= 0) {
        uint8_t value = in.byte();
        row.fill(size_t(n), std::span<const uint8_t>(&value, 1));
      } else {
        row.copy(in.bytes(size_t(-n)));
      }
    }
    if (!in.failed() && row.column() != picture.width)
      in.fail("line " + std::to_string(y) + ": byte-run row of " + std::to_string(row.column()) + " pixels, not " +
              std::to_string(picture.width));
  }
}

void decodeLineDelta(BodyCursor& in, Picture& picture) {
  const unsigned first = in.word();
  const unsigned count = in.word();
  if (in.failed()) return;
  if (count == 0) return in.fail("line delta of no lines");
  if (first + count > picture.height) return in.fail(belowRectangle(first + count - 1, picture));
  for (unsigned y = first; y < first + count && !in.failed(); ++y) {
    RowWriter row(picture, y, in);
    const unsigned packets = in.byte();
    for (unsigned k = 0; k < packets && !in.failed(); ++k) {
      row.skip(in.byte());
      const int n = in.signedByte();
      if (n >= 0) {
        row.copy(in.bytes(size_t(n)));
      } else {
        uint8_t value = in.byte();
        row.fill(size_t(-n), std::span<const uint8_t>(&value, 1));
      }
    }
  }
}

void decodeWordDelta(BodyCursor& in, Picture& picture) {
  const unsigned count = in.word();
  if (in.failed()) return;
  if (count == 0) return in.fail("word delta of no lines");
  size_t y = 0;
  for (unsigned line = 0; line < count && !in.failed();) {
    const uint16_t w = in.word();
    // A word with the top bit set is a negated skip: FFFDh is -3 and moves y down 3 lines. It is
    // not one of the `count` lines, so `line` stays as it is.
    if (w & 0x8000) {
      y += size_t(-int(int16_t(w)));
      continue;
    }
    if (w == 0) return in.fail("line " + std::to_string(y) + ": word-delta line without packets");
    // Skips add up unchecked, so y has to be tested here, before RowWriter takes the row.
    if (y >= picture.height) return in.fail(belowRectangle(y, picture));
    RowWriter(picture, unsigned(y), in).pairPackets(w);
    ++y;
    ++line;
  }
}

}  // namespace

bool isPictureChunkType(uint16_t type) {
  return type == CHUNK_BLACK || type == CHUNK_COPY || type == CHUNK_BYTE_RUN || type == CHUNK_LINE_DELTA ||
         type == CHUNK_WORD_DELTA;
}

BodyRead decodeColourBody(std::span<const uint8_t> body, Palette& palette) {
  BodyCursor in(body);
  const unsigned packets = in.word();
  if (!in.failed() && packets == 0) in.fail("colour chunk without packets");
  size_t index = 0;
  size_t lastCount = 0;
  for (unsigned k = 0; k < packets && !in.failed(); ++k) {
    index += in.byte();
    const uint8_t countByte = in.byte();
    const size_t count = countByte == 0 ? PALETTE_ENTRIES : countByte;
    if (in.failed()) break;
    if (index + count > PALETTE_ENTRIES) {
      in.fail("colour packet beyond entry 255");
      break;
    }
    for (size_t i = 0; i < count && !in.failed(); ++i, ++index) {
      std::span<const uint8_t> rgb = in.bytes(3);
      if (!in.failed()) palette[index] = {rgb[0], rgb[1], rgb[2]};
    }
    lastCount = count;
  }
  // The pad follows the last packet's count, not the body's length: two packets of one entry each
  // make 12 bytes and still take a pad.
  if (!in.failed() && lastCount % 2 == 1) in.byte();
  return in.result();
}

BodyRead decodePictureBody(uint16_t type, std::span<const uint8_t> body, Picture& picture) {
  BodyCursor in(body);
  // With no pixels to miss, these types could pass as sound on an empty rectangle, so they are
  // refused by name.
  if (picture.width == 0 || picture.height == 0) {
    if (type == CHUNK_BLACK || type == CHUNK_COPY || type == CHUNK_BYTE_RUN) in.fail("empty rectangle");
  }
  switch (type) {
    case CHUNK_BLACK: std::fill(picture.pixels.begin(), picture.pixels.end(), 0); break;
    case CHUNK_COPY: {
      std::span<const uint8_t> pixels = in.bytes(picture.pixels.size());
      if (!in.failed()) std::copy(pixels.begin(), pixels.end(), picture.pixels.begin());
      break;
    }
    case CHUNK_BYTE_RUN: decodeByteRun(in, picture); break;
    case CHUNK_LINE_DELTA: decodeLineDelta(in, picture); break;
    case CHUNK_WORD_DELTA: decodeWordDelta(in, picture); break;
    default: in.fail("not a picture chunk type");
  }
  return in.result();
}

}  // namespace tools
