#include "play/decode/Expander.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "play/decode/AnimFormat.h"
#include "play/decode/ShortMoves.h"
#include "play/decode/Window.h"

namespace play {

namespace {

static_assert(EXPAND_LIMIT == ImageLayout::EXPAND_BYTES);

// A group reads at most 17 bytes and writes at most 144. The fast path reads
// up to 7 bytes past what an item needs and writes up to 32 bytes from where
// an item starts, so it runs only where that much input and output room is left.
constexpr uint32_t FAST_INPUT = 17 + 7;
constexpr uint32_t FAST_OUTPUT = 144 + 32;

enum class Group { More, End, CutShort };

struct Stream {
  const uint8_t* window;
  uint32_t pos;
  uint32_t end;  // WindowEnd
  uint8_t* out;
  uint32_t size;  // bytes written so far, at most EXPAND_LIMIT
};

// A reference whose source reaches before the body or whose output reaches
// EXPAND_LIMIT: byte by byte, missing source bytes taken as 0, output past the
// limit dropped.
void CopyGuarded(Stream& s, uint32_t distance, uint32_t length) {
  for (uint32_t i = 0; i < length && s.size < EXPAND_LIMIT; ++i, ++s.size)
    s.out[s.size] = distance != 0 && s.size >= distance ? s.out[s.size - distance] : 0;
}

// Short periods (distances 1 to 7) are built in a register. Their bytes
// are read one at a time: a wider read would straddle the moves just made
// past the output position, which the processor cannot forward and waits for.
struct Period {
  uint64_t spread;    // times the d bytes of a period: them, repeated through 8 bytes
  unsigned rotation;  // 8 % d: where the next 8 bytes start in the period
};
constexpr std::array<Period, 8> PERIODS = [] {
  std::array<Period, 8> t{};
  for (unsigned d = 1; d < 8; ++d) {
    for (unsigned shift = 0; shift < 64; shift += 8 * d) t[d].spread |= uint64_t(1) << shift;
    t[d].rotation = 8 % d;
  }
  return t;
}();

// The eight bytes after `v`, a whole number of periods of `rotation` bytes'
// phase shift on: v's bytes from `rotation` on, followed by its first
// `rotation` bytes of that same phase.
inline uint64_t NextEight(uint64_t v, unsigned rotation) {
  uint64_t x = v >> (8 * rotation);
  return x | (x << (63 - 8 * rotation) << 1);
}

using moves::Move;

// A reference in the fast path: the source lies inside the body and there
// are at least 32 bytes of room past the output position. Whole moves are
// made and the bytes past `length` are overwritten by the items after it;
// each move reads only bytes already written.
inline void CopyFast(uint8_t* out, uint32_t at, uint32_t distance, uint32_t length) {
  uint8_t* d = out + at;
  const uint8_t* from = d - distance;
  if (distance >= 32) {
    Move<16>(d, from);
    Move<16>(d + 16, from + 16);
  } else if (distance >= 16) {
    // A second 16-byte read would overlap the first move's output.
    Move<16>(d, from);
    if (length > 16) Move<8>(d + 16, from + 16);
  } else if (distance >= 8) {
    Move<8>(d, from);
    Move<8>(d + 8, from + 8);
    Move<8>(d + 16, from + 16);
  } else {
    // Seven bytes read whatever the period, those past it masked off.
    uint64_t bytes = 0;
    for (unsigned i = 0; i < 7; ++i) bytes |= uint64_t(from[i]) << (8 * i);
    const Period& period = PERIODS[distance];
    uint64_t first = (bytes & ((uint64_t(1) << (8 * distance)) - 1)) * period.spread;
    uint64_t second = NextEight(first, period.rotation);
    uint64_t third = NextEight(second, period.rotation);
    std::memcpy(d, &first, 8);
    std::memcpy(d + 8, &second, 8);
    std::memcpy(d + 16, &third, 8);
  }
}

Group FastGroup(Stream& s) {
  const uint8_t* in = s.window;
  uint8_t* const out = s.out;
  uint32_t pos = s.pos, size = s.size;
  // A bit per reference, and one past the eighth item that ends the group.
  uint32_t refs = (~uint32_t(in[pos++]) & 0xFF) | 0x100;
  if (refs == 0x1FF) {
    // Eight references: while each reaches at least 32 bytes back into the
    // body, two 16-byte moves make it whole.
    for (;;) {
      uint32_t b0 = in[pos], b1 = in[pos + 1];
      uint32_t distance = b0 | (b1 & 0xF0) << 4;
      if (distance < 32 || distance > size) break;
      uint8_t* d = out + size;
      Move<16>(d, d - distance);
      Move<16>(d + 16, d - distance + 16);
      size += (b1 & 15u) + 3;
      pos += 2;
      refs >>= 1;
      if (refs == 1) {
        s.pos = pos;
        s.size = size;
        return Group::More;
      }
    }
  }
  for (;;) {
    // Literals up to the next reference, at most 8, in one move, made even
    // when there are none: whether there are follows no pattern a
    // predictor could learn, and a wasted move costs less than a miss.
    unsigned literals = unsigned(std::countr_zero(refs));
    std::memcpy(out + size, in + pos, 8);
    size += literals;
    pos += literals;
    refs >>= literals;
    if (refs == 1) break;
    refs >>= 1;
    uint32_t b0 = in[pos], b1 = in[pos + 1];
    pos += 2;
    uint32_t distance = b0 | (b1 & 0xF0) << 4;
    uint32_t length = (b1 & 15u) + 3;
    if (distance - 1 >= size) [[unlikely]] {  // the end item, distance 0, or before the body
      if ((b0 | b1) == 0) {
        s.pos = pos;
        s.size = size;
        return Group::End;
      }
      s.size = size;
      CopyGuarded(s, distance, length);
      size = s.size;
      continue;
    }
    CopyFast(out, size, distance, length);
    size += length;
  }
  s.pos = pos;
  s.size = size;
  return Group::More;
}

Group CarefulGroup(Stream& s) {
  if (s.pos >= s.end) return Group::CutShort;
  uint32_t flags = s.window[s.pos++];
  for (unsigned bit = 0; bit < 8; ++bit, flags >>= 1) {
    if (flags & 1) {
      if (s.pos >= s.end) return Group::CutShort;
      uint8_t byte = s.window[s.pos++];
      if (s.size < EXPAND_LIMIT) s.out[s.size++] = byte;
      continue;
    }
    if (s.end - s.pos < 2) {
      s.pos = s.end;
      return Group::CutShort;
    }
    uint8_t b0 = s.window[s.pos], b1 = s.window[s.pos + 1];
    s.pos += 2;
    if ((b0 | b1) == 0) return Group::End;
    CopyGuarded(s, b0 | uint32_t(b1 & 0xF0) << 4, (b1 & 15u) + 3);
  }
  return Group::More;
}

}  // namespace

// The ExpandBuffer is handed out in steps as the output reaches them, so
// that machine memory's record of pages written holds only those the body
// can have reached: each group starts with FAST_OUTPUT bytes handed out past
// the output (or all of the buffer), more than any group writes.
constexpr uint32_t ROOM_STEP = 16'384;

Expansion ExpandChunk(Player& p, uint16_t pos) {
  uint32_t room = ROOM_STEP;
  Stream s{p.fileWindow().data(), pos, p.state.decode.WindowEnd, p.expandBuffer(room).data(), 0};
  if (s.pos > s.end) s.pos = s.end;
  for (;;) {
    if (room < EXPAND_LIMIT && s.size + FAST_OUTPUT > room) {
      room = std::min(uint32_t(EXPAND_LIMIT), std::max(room + ROOM_STEP, s.size + FAST_OUTPUT));
      p.expandBuffer(room);
    }
    // Groups run back to back in the fast path while both margins hold and
    // the read position stays below SLIDE_MARK, where no slide can be due.
    Group g;
    if (s.end - s.pos >= FAST_INPUT && s.size <= room - FAST_OUTPUT) {
      uint32_t fastEnd = std::min<uint32_t>(s.end - FAST_INPUT + 1, SLIDE_MARK);
      do g = FastGroup(s);
      while (g == Group::More && s.pos < fastEnd && s.size <= room - FAST_OUTPUT);
    } else {
      g = CarefulGroup(s);
    }
    if (g != Group::More) return Expansion{uint16_t(s.pos), s.size, g == Group::End};
    if (s.pos >= SLIDE_MARK) {
      uint16_t at = uint16_t(s.pos);
      if (SlideIfDue(p, at)) {
        s.pos = at;
        s.end = p.state.decode.WindowEnd;
      }
    }
  }
}

}  // namespace play
