#pragma once
// The picture decoders: each writes a chunk body straight into display
// memory through the 64 KB window, selecting banks as its rows cross them,
// and returns the number of body bytes it read.
//
// Bodies outside the format are decoded as far as they make sense and no
// further: writes stay inside the shown part of the rectangle (Placement),
// a body cut short ends the chunk after the last whole packet, and rows or
// lines below the rectangle end it too.
#include <cstdint>
#include <span>

#include "play/core/Player.h"

namespace play {

// The rectangle becomes colour 0. Also called by the script interpreter,
// with the header copy and centring as they stand.
void FillBlack(Player& p);

// `height` rows of `width` bytes, row 0 first.
uint32_t CopyRows(Player& p, std::span<const uint8_t> body);

// Rows run-length coded into LineBuffer, each shown by BlitLine. A row of
// fewer than `width` pixels keeps the rest of LineBuffer as it was; pixels
// past `width` are dropped.
uint32_t DecodeByteRun(Player& p, std::span<const uint8_t> body);

// The first shown columns of LineBuffer to screen row `screenRow` at column
// CentreOffsetX, finding that row's bank afresh.
void BlitLine(Player& p, uint32_t screenRow);

// A band of consecutive lines; every line is decoded. A line below the
// rectangle ends the chunk.
uint32_t DecodeLineDelta(Player& p, std::span<const uint8_t> body);

// Lines of word packets with skip words between them. A line word of 0 is a
// line without changes; a skip below the rectangle ends the chunk.
uint32_t DecodeWordDelta(Player& p, std::span<const uint8_t> body);

// The LineBuffer in the scratch area (640 bytes used).
inline constexpr uint32_t LINE_BUFFER_BYTES = 640;
inline uint8_t* LineBuffer(Player& p) { return p.scratch().data(); }

}  // namespace play
