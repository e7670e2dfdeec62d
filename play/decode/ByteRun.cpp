// Byte-run rows: decoded straight into display memory where a row and a
// little after it lie in one bank, else into a line buffer and copied to
// the screen.
#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "play/decode/BodyReader.h"
#include "play/decode/Placement.h"
#include "play/decode/ShortMoves.h"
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

// The most input one step of the fast path reads: a literal of 128 and a run.
constexpr size_t FAST_STEP_INPUT = 1 + 128 + 2;
// The most input one packet takes: a literal of 128.
constexpr size_t MOST_PACKET_INPUT = 1 + 128;

// The bytes past a row's used width that decoding it may write over: the
// caller keeps them and puts them back, so packets up to the row's end take
// the same whole moves as the rest.
constexpr uint32_t SLACK = 4 * MOVE;

// Rows that lie in one bank with room for the slack after them, and are
// shown whole, are decoded straight into display memory. The others (a row
// near or across the bank end, or one cut at the screen's edge) are decoded
// into one of two buffers and copied to the screen. Whichever holds the row
// before stands for LineBuffer while the chunk runs (a short row keeps the
// rest of it), and LineBuffer gets the last row at the end.
struct Row {
  alignas(MOVE) uint8_t bytes[LINE_BUFFER_BYTES + SLACK];
};

// One packet read with a test of the input left; pixels past `width` dropped.
// Gives the column after it; `whole` is false when the body ran out inside it.
uint32_t CarefulPacket(BodyReader& in, uint8_t* line, uint32_t width, uint32_t x, bool& whole) {
  whole = false;
  if (!in.has(1)) return x;
  int n = in.s8();
  if (n >= 0) {
    if (!in.has(1)) return x;
    uint8_t value = in.u8();
    if (x < width) std::memset(line + x, value, std::min<uint32_t>(uint32_t(n), width - x));
    whole = true;
    return x + uint32_t(n);
  }
  uint32_t count = uint32_t(-n);
  whole = in.has(count);
  if (!whole) count = uint32_t(in.left());
  const uint8_t* from = in.take(count);
  if (x < width) std::memcpy(line + x, from, std::min(count, width - x));
  return x + count;
}

// `count` pixels at column x of `line` from `from` (a literal) or the value
// spread over a move (a run), in whole 16-byte moves where they end before
// `width` + SLACK (the bytes past the packet are written again by the
// packets after it, or put back after the row). Pixels past `width` are
// dropped.
inline void PutPixels(uint8_t* line, uint32_t x, uint32_t width, const uint8_t* from, size_t stride, uint32_t count) {
  // Most packets: two moves, whatever the count, so that no branch waits
  // on it (the packets after write over the rest).
  if (count <= 2 * MOVE && x + 2 * MOVE <= width + SLACK) {
    moves::Move<MOVE>(line + x, from);
    moves::Move<MOVE>(line + x + MOVE, from + stride);
    return;
  }
  if (x + count + MOVE <= width + SLACK) {
    for (uint32_t k = 0; k < count; k += MOVE, from += stride) moves::Move<MOVE>(line + x + k, from);
  } else if (x < width) {  // near or past the row's end: only what fits
    uint32_t k = std::min(count, width - x);
    if (stride != 0)
      CopyBytes(line + x, from, k);
    else
      FillPattern(line + x, 0x0101010101010101ull * *from, k);
  }
}

// One packet at `at`, which the input surely holds, written as PutPixels
// does; gives the place after it.
inline const uint8_t* FastPacket(const uint8_t* at, uint8_t* line, uint32_t width, uint32_t& x) {
  int32_t n = int8_t(at[0]);
  if (n >= 0) {
    PutPixels(line, x, width, SPREAD.bytes[at[1]], 0, uint32_t(n));
    x += uint32_t(n);
    return at + 2;
  }
  PutPixels(line, x, width, at + 1, MOVE, uint32_t(-n));
  x += uint32_t(-n);
  return at + 1 - n;
}

// Past a literal of -n pixels at `at` and the run after it: at + 3 formed
// before the count arrives, so the next step waits for one subtraction
// after the load (left alone, the compiler adds the constant after it).
inline const uint8_t* PastLiteralAndRun(const uint8_t* at, int32_t n) {
  const uint8_t* base = at + 3;
#if defined(__GNUC__)
  asm("" : "+r"(base));
#endif
  return base - n;
}

// The packets of a row from `at` on, as far as the input surely holds them
// (Checked: while steps start before `sure`; else the whole row fits), into
// `line` from column x. Gives the place after them; `packets` and x are
// what is left and the column reached.
//
// Each packet's place depends on the one before, and that chain of loads is
// what a row costs. The writer follows a literal with a run (a literal ends
// where a run begins), and a run is always two bytes, so a step takes a
// literal and the run after it at once: the place after both is known from
// the literal's count alone, and after a lone run from nothing read. A
// literal followed by another literal, and the row's last packet, are
// taken alone.
template <bool Checked>
inline const uint8_t* FastPackets(const uint8_t* at, const uint8_t* sure, uint32_t& packets, uint8_t* line,
                                  uint32_t width, uint32_t& x) {
  while (packets >= 2 && (!Checked || at < sure)) {
    int32_t n = int8_t(at[0]);
    if (n >= 0) {  // a lone run
      at = FastPacket(at, line, width, x);
      --packets;
      continue;
    }
    uint32_t literalPixels = uint32_t(-n);
    const uint8_t* next = PastLiteralAndRun(at, n);
    uint32_t count = next[-2];
    const uint8_t* spread = SPREAD.bytes[next[-1]];
    // Both short (n + 31 is below 32 for a literal of at most 31), with room
    // for two moves each: one test, which a literal after the literal (a
    // count of 80h or more) fails too.
    if ((uint32_t(n + 2 * MOVE - 1) | count) < 2 * MOVE && x <= width + SLACK - 4 * MOVE) [[likely]] {
      moves::Move<MOVE>(line + x, at + 1);
      moves::Move<MOVE>(line + x + MOVE, at + 1 + MOVE);
      x += literalPixels;
      moves::Move<MOVE>(line + x, spread);
      moves::Move<MOVE>(line + x + MOVE, spread);
      x += count;
      at = next;
      packets -= 2;
      continue;
    }
    if (count >= 0x80) {  // a literal alone
      at = FastPacket(at, line, width, x);
      --packets;
      continue;
    }
    PutPixels(line, x, width, at + 1, MOVE, literalPixels);
    x += literalPixels;
    PutPixels(line, x, width, spread, 0, count);
    x += count;
    at = next;
    packets -= 2;
  }
  if (packets == 1 && (!Checked || at < sure)) {
    at = FastPacket(at, line, width, x);
    --packets;
  }
  return at;
}

// Decodes the packets of one row, whose count byte is there, into `line`,
// of which `width` bytes are used and SLACK more may be written over. Gives
// the pixels the packets produced; `whole` is false when the body ran out
// inside the row.
uint32_t DecodeRow(BodyReader& in, uint8_t* line, uint32_t width, bool& whole) {
  uint32_t packets = in.u8();
  uint32_t x = 0;
  whole = true;
  const uint8_t* at = in.position();
  // Where every packet of the row could be a literal of 128 and the input
  // still holds the last step's reads, the input is tested once for the
  // row; else once a step, and the packets near the body's end one by one.
  if (in.left() >= packets * MOST_PACKET_INPUT + (FAST_STEP_INPUT - MOST_PACKET_INPUT)) {
    at = FastPackets<false>(at, nullptr, packets, line, width, x);
  } else {
    const uint8_t* sure = in.left() > FAST_STEP_INPUT ? in.end() - FAST_STEP_INPUT : at;
    at = FastPackets<true>(at, sure, packets, line, width, x);
  }
  in.moveTo(at);
  for (; packets != 0 && whole; --packets) x = CarefulPacket(in, line, width, x, whole);
  return x;
}

// Selects the bank of a screen row's first shown pixel (the row's bank, and
// the next one when the centring pushes the row start past its end) and
// gives that pixel's window offset.
uint32_t SelectRowStart(Player& p, const Placement& place, uint32_t screenRow) {
  uint32_t linear = screenRow * SCREEN_WIDTH;
  SelectBank(p, uint8_t(linear >> 16));
  uint32_t at = (linear & 0xFFFF) + place.originX;
  if (at >= BANK_BYTES) {
    at -= BANK_BYTES;
    SelectBank(p, uint8_t(p.state.CurrentBank + 1));
  }
  return at;
}

// The first shown columns of `line` to a screen row, splitting at the bank end.
void Blit(Player& p, const Placement& place, const uint8_t* line, uint32_t screenRow) {
  if (place.shownWidth == 0 || screenRow >= SCREEN_HEIGHT) return;
  uint32_t at = SelectRowStart(p, place, screenRow);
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
  bool shownWhole = place.shownWidth == width;
  Row rows[2];
  Row* spare = &rows[0];
  std::memcpy(spare->bytes, LineBuffer(p), width);
  // The row before, as decoded: in a buffer, or in display memory while
  // the bank it lies in is showing.
  const uint8_t* previous = spare->bytes;
  bool previousShown = false;
  spare = &rows[1];
  for (uint32_t y = 0; y < place.shownHeight && in.has(1); ++y) {
    uint32_t screenRow = y + place.originY;
    uint32_t firstPixel = screenRow * SCREEN_WIDTH + place.originX;
    if (previousShown && (firstPixel >> 16) != p.state.CurrentBank) {
      // The row before is about to leave the window: keep its bytes.
      std::memcpy(spare->bytes, previous, width);
      previous = spare->bytes;
      spare = spare == &rows[0] ? &rows[1] : &rows[0];
      previousShown = false;
    }
    bool direct = shownWhole && (firstPixel & 0xFFFF) + width + SLACK <= BANK_BYTES;
    uint8_t* line = spare->bytes;
    uint8_t after[SLACK];
    if (direct) {
      uint32_t at = SelectRowStart(p, place, screenRow);  // before the window is asked for
      line = p.machine.vga.writeWindow() + at;
      std::memcpy(after, line + width, SLACK);
    }
    bool whole;
    uint32_t produced = DecodeRow(in, line, width, whole);
    // A short row keeps the rest of the row before.
    if (produced < width) std::memcpy(line + produced, previous + produced, width - produced);
    if (direct) {
      std::memcpy(line + width, after, SLACK);
    } else {
      Blit(p, place, line, screenRow);
      spare = spare == &rows[0] ? &rows[1] : &rows[0];
    }
    previous = line;
    previousShown = direct;
    if (!whole) break;
  }
  std::memcpy(LineBuffer(p), previous, width);
  return in.consumed();
}

}  // namespace play
