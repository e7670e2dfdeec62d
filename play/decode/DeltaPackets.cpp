#include "play/decode/DeltaPackets.h"

#include <algorithm>
#include <cstring>

#include "play/decode/Placement.h"
#include "play/decode/ShortMoves.h"

namespace play {

namespace {

template <class Unit>
uint64_t PatternAt(const uint8_t* at) {
  if constexpr (Unit::BYTES == 1)
    return 0x0101010101010101ull * at[0];
  else
    return 0x0001000100010001ull * uint16_t(at[0] | at[1] << 8);
}

// The most input one packet reads: skip, count and 127 units.
template <class Unit>
constexpr size_t WORST_PACKET = 2 + 127 * Unit::BYTES;

// One packet of a line in one bank, read with tests of the input left, for
// the end of the body. False when the body ran out inside it.
template <class Unit>
bool CarefulPacket(BodyReader& in, uint8_t* row, uint32_t shown, uint32_t& x) {
  if (!in.has(2)) return false;
  x += in.u8();
  int n = in.s8();
  if (n >= 0) {
    uint32_t bytes = uint32_t(n) * Unit::BYTES;
    bool whole = in.has(bytes);
    if (!whole) bytes = uint32_t(in.left());
    const uint8_t* from = in.take(bytes);
    if (x < shown) std::memcpy(row + x, from, std::min(bytes, shown - x));
    x += bytes;
    return whole;
  }
  if (!in.has(Unit::BYTES)) return false;
  uint64_t pattern = PatternAt<Unit>(in.take(Unit::BYTES));
  uint32_t bytes = uint32_t(-n) * Unit::BYTES;
  if (x < shown) FillPatternCut(row + x, pattern, std::min(bytes, shown - x));
  x += bytes;
  return true;
}

// A packet of up to SHORT bytes is written without a test of its length:
// one 16-byte move of the literal's bytes or the repeated unit, then a
// 16-byte move from a copy of the row as it was over the bytes past the
// packet's end. Packets go left to right, so no byte from there on has been
// written yet and the copy still holds what it should. (A test on the kind
// stays: when it is guessed right, the next fill's place is known before
// its count is read.)
constexpr uint32_t SHORT = 16;

inline void ShortMove(uint8_t* row, const uint8_t* before, uint32_t x, uint32_t bytes, const uint8_t* from) {
  moves::Move<SHORT>(row + x, from);
  moves::Move<SHORT>(row + x + bytes, before + x + bytes);
}

// One packet of a run whose input surely fits, at `at`, clipped to the
// shown columns; moves `at` and `x` past it. `before` holds the row as it
// was from the line's first short packet on: until one is met (Copied
// false) nothing has been copied, and the short packet that meets it takes
// the copy from its own column on, where nothing has been written yet.
// Returns whether the packet was short.
template <class Unit, bool Copied>
inline bool RunPacket(const uint8_t*& at, uint32_t& x, uint8_t* row, uint8_t* before, uint32_t shown) {
  x += at[0];
  int32_t n = int8_t(at[1]);
  at += 2;
  bool isShort = false;
  if (n >= 0) {
    uint32_t bytes = uint32_t(n) * Unit::BYTES;
    if (bytes <= SHORT && x + bytes + SHORT <= shown) {
      if constexpr (!Copied) std::memcpy(before + x, row + x, shown - x);
      isShort = true;
      ShortMove(row, before, x, bytes, at);
    } else if (x + bytes <= shown) {
      CopyBytes(row + x, at, bytes);
    } else if (x < shown) {
      std::memcpy(row + x, at, shown - x);
    }
    at += bytes;
    x += bytes;
  } else {
    uint32_t bytes = uint32_t(-n) * Unit::BYTES;
    uint64_t pattern = PatternAt<Unit>(at);
    if (bytes <= SHORT && x + bytes + SHORT <= shown) {
      if constexpr (!Copied) std::memcpy(before + x, row + x, shown - x);
      isShort = true;
      uint64_t v[2] = {pattern, pattern};
      ShortMove(row, before, x, bytes, reinterpret_cast<const uint8_t*>(v));
    } else if (x + bytes <= shown) {
      FillPattern(row + x, pattern, bytes);
    } else if (x < shown) {
      FillPatternCut(row + x, pattern, shown - x);
    }
    at += Unit::BYTES;
    x += bytes;
  }
  return isShort;
}

// A line whose 640 bytes lie in the bank showing, the usual case: packets go
// straight to the row with one clip each, and the input left is tested once
// for each run of packets that surely fits in it.
template <class Unit>
bool LineInOneBank(BodyReader& in, uint8_t* row, uint32_t shown, uint32_t packets) {
  // The row as it was, for the short packets (see ShortMove); a packet
  // whose moves would reach past the shown columns takes the exact way.
  // Taken at the first short packet: a line of long packets alone (a
  // picture of fine detail) copies nothing.
  alignas(SHORT) uint8_t before[SCREEN_WIDTH];
  bool copied = false;
  uint32_t x = 0;
  while (packets != 0) {
    const uint8_t* at = in.position();
    size_t sure = size_t(in.end() - at) / WORST_PACKET<Unit>;
    if (sure == 0) {
      if (!CarefulPacket<Unit>(in, row, shown, x)) return false;
      --packets;
      continue;
    }
    uint32_t run = uint32_t(std::min<size_t>(packets, sure));
    packets -= run;
    while (!copied && run != 0) {
      copied = RunPacket<Unit, false>(at, x, row, before, shown);
      --run;
    }
    for (; run != 0; --run) RunPacket<Unit, true>(at, x, row, before, shown);
    in.moveTo(at);
  }
  return true;
}

// A line that reaches the bank end: every span through the row cursor.
template <class Unit>
bool LineAcrossBanks(BodyReader& in, RowCursor& row, uint32_t packets) {
  for (uint32_t i = 0; i < packets; ++i) {
    if (!in.has(2)) return false;
    row.skip(in.u8());
    int n = in.s8();
    if (n >= 0) {
      uint32_t bytes = uint32_t(n) * Unit::BYTES;
      bool whole = in.has(bytes);
      if (!whole) bytes = uint32_t(in.left());
      row.copy(in.take(bytes), bytes);
      if (!whole) return false;
    } else {
      if (!in.has(Unit::BYTES)) return false;
      const uint8_t* value = in.take(Unit::BYTES);
      if constexpr (Unit::BYTES == 1)
        row.fill(value[0], uint32_t(-n));
      else
        row.fillWords(uint16_t(value[0] | value[1] << 8), uint32_t(-n));
    }
  }
  return true;
}

}  // namespace

template <class Unit>
bool DecodeDeltaLine(BodyReader& in, RowCursor& row, uint32_t shownWidth, uint32_t packets) {
  if (row.rowInOneBank()) return LineInOneBank<Unit>(in, row.rowPointer(), shownWidth, packets);
  return LineAcrossBanks<Unit>(in, row, packets);
}

template bool DecodeDeltaLine<ByteUnit>(BodyReader&, RowCursor&, uint32_t, uint32_t);
template bool DecodeDeltaLine<WordUnit>(BodyReader&, RowCursor&, uint32_t, uint32_t);

}  // namespace play
