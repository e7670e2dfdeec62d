// Byte-run rows: each row is decoded into the line buffer, then copied to the screen.
#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "play/decode/BodyReader.h"
#include "play/decode/Placement.h"
#include "play/decode/ScreenDecoders.h"
#include "play/video/Bank.h"

namespace play {

namespace {

// Packets are written in whole 16-byte moves, from one source and stride
// picked without a branch (runs and literals alternate in no pattern a
// predictor could follow): the literal's bytes, or for a run its value
// spread over a move, from a table.
constexpr uint32_t MOVE = 16;

struct SpreadTable {
  alignas(64) uint8_t bytes[256][MOVE];
  constexpr SpreadTable() : bytes{} {
    for (unsigned v = 0; v < 256; ++v)
      for (unsigned i = 0; i < MOVE; ++i) bytes[v][i] = uint8_t(v);
  }
};
constexpr SpreadTable SPREAD;

// A packet may be read in whole moves when this much input is left.
constexpr size_t FAST_INPUT = 1 + 128;

// The rows of one chunk are decoded in turn into two buffers with room for a
// last move past the row's end. The one holding the row before stands for
// LineBuffer while the chunk runs (a short row keeps the rest of it), and
// LineBuffer gets the last row at the end.
struct Row {
  alignas(MOVE) uint8_t bytes[LINE_BUFFER_BYTES + MOVE];
};

// One packet read with a test of the input left; pixels past `width` dropped.
// False when the body ran out inside it.
bool CarefulPacket(BodyReader& in, uint8_t* line, uint32_t width, uint32_t& x) {
  if (!in.has(1)) return false;
  int n = in.s8();
  if (n >= 0) {
    if (!in.has(1)) return false;
    uint8_t value = in.u8();
    if (x < width) std::memset(line + x, value, std::min<uint32_t>(uint32_t(n), width - x));
    x += uint32_t(n);
    return true;
  }
  uint32_t count = uint32_t(-n);
  bool whole = in.has(count);
  if (!whole) count = uint32_t(in.left());
  const uint8_t* from = in.take(count);
  if (x < width) std::memcpy(line + x, from, std::min(count, width - x));
  x += count;
  return whole;
}

// Decodes the packets of one row, whose count byte is there, into `line`:
// `width` bytes used, and up to 15 bytes past the last packet overwritten.
// Gives the pixels the packets produced; `whole` is false when the body ran
// out inside the row.
uint32_t DecodeRow(BodyReader& in, uint8_t* line, uint32_t width, bool& whole) {
  unsigned packets = in.u8();
  uint32_t x = 0;
  whole = true;
  const uint8_t* at = in.position();
  for (unsigned i = 0; i < packets; ++i) {
    if (size_t(in.end() - at) < FAST_INPUT) {
      in.moveTo(at);
      whole = CarefulPacket(in, line, width, x);
      at = in.position();
      if (!whole) break;
      continue;
    }
    int32_t n = int8_t(at[0]);
    int32_t literal = n >> 31;  // all ones for a literal, 0 for a run
    uint32_t count = uint32_t((n ^ literal) - literal);
    // The next packet: after the count and value bytes of a run, after the
    // count and -n bytes of a literal. Kept short: it is what each packet waits for.
    const uint8_t* next = at + 2 + (~n & literal);
    ++at;
    if (x + count <= width) {
      const uint8_t* from = literal ? at : SPREAD.bytes[*at];
      size_t stride = MOVE & uint32_t(literal);
      for (uint32_t k = 0; k < count; k += MOVE, from += stride) std::memcpy(line + x + k, from, MOVE);
    } else if (x < width) {  // past the row's end: only what fits
      uint32_t k = width - x;
      if (literal)
        std::memcpy(line + x, at, k);
      else
        std::memset(line + x, *at, k);
    }
    at = next;
    x += count;
  }
  in.moveTo(at);
  return x;
}

// The first shown columns of `line` to a screen row, splitting at the bank end.
void Blit(Player& p, const Placement& place, const uint8_t* line, uint32_t screenRow) {
  if (place.shownWidth == 0 || screenRow >= SCREEN_HEIGHT) return;
  uint32_t linear = screenRow * SCREEN_WIDTH;
  SelectBank(p, uint8_t(linear >> 16));
  uint32_t at = (linear & 0xFFFF) + place.originX;
  if (at >= BANK_BYTES) {
    at -= BANK_BYTES;
    SelectBank(p, uint8_t(p.state.CurrentBank + 1));
  }
  uint32_t k = place.shownWidth;
  uint8_t* window = p.machine.vga.writeWindow();
  if (at + k < BANK_BYTES) {
    std::memcpy(window + at, line, k);
    return;
  }
  uint32_t first = BANK_BYTES - at;
  std::memcpy(window + at, line, first);
  SelectBank(p, uint8_t(p.state.CurrentBank + 1));
  std::memcpy(p.machine.vga.writeWindow(), line + first, k - first);
}

}  // namespace

void BlitLine(Player& p, uint32_t screenRow) { Blit(p, PlacementOf(p), LineBuffer(p), screenRow); }

uint32_t DecodeByteRun(Player& p, std::span<const uint8_t> body) {
  Placement place = PlacementOf(p);
  BodyReader in(body);
  if (place.empty()) return 0;
  uint32_t width = std::min(place.width, LINE_BUFFER_BYTES);
  Row rows[2];
  Row* previous = &rows[0];
  Row* current = &rows[1];
  std::memcpy(previous->bytes, LineBuffer(p), width);
  for (uint32_t y = 0; y < place.shownHeight && in.has(1); ++y) {
    bool whole;
    uint32_t produced = DecodeRow(in, current->bytes, width, whole);
    // A short row keeps the rest of the line buffer as it was.
    if (produced < width) std::memcpy(current->bytes + produced, previous->bytes + produced, width - produced);
    Blit(p, place, current->bytes, y + place.originY);
    std::swap(previous, current);
    if (!whole) break;
  }
  std::memcpy(LineBuffer(p), previous->bytes, width);
  return in.consumed();
}

}  // namespace play
