#pragma once
// Reference decoders of chunk bodies onto an off-screen picture and palette,
// for inspecting files and checking the writer. They are strict: anything
// outside the format (a row of the wrong length, a packet outside the
// rectangle, a body cut short) is reported, never guessed at.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tools/lib/Picture.h"

namespace tools {

struct BodyRead {
  size_t consumed = 0;  // bytes of the body the decoder read
  std::string error;    // empty when the body is sound
  bool ok() const { return error.empty(); }
};

// CHUNK_COLOUR, pad byte included in `consumed`.
BodyRead decodeColourBody(std::span<const uint8_t> body, Palette& palette);

// CHUNK_BLACK, CHUNK_COPY, CHUNK_BYTE_RUN, CHUNK_LINE_DELTA and
// CHUNK_WORD_DELTA; any other type is an error. On an error the picture may
// be partly changed.
BodyRead decodePictureBody(uint16_t type, std::span<const uint8_t> body, Picture& picture);

bool isPictureChunkType(uint16_t type);

}  // namespace tools
