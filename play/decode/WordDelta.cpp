// Word-delta bodies: lines of packets that copy or repeat pixel pairs, with
// skip words moving down between them.
#include <algorithm>
#include <cstring>

#include "play/core/Cpu.h"
#include "play/decode/BodyReader.h"
#include "play/decode/RowCursor.h"
#include "play/decode/ScreenDecoders.h"

namespace play {

namespace {

// Word moves for a line inside one bank: on the 80386 two words at a time as
// double words, with one single word for an odd count; else word by word.
template <bool Wide>
void MoveWords(uint8_t* to, const uint8_t* from, uint32_t words) {
  uint32_t i = 0;
  if constexpr (Wide)
    for (; i + 2 <= words; i += 2) std::memcpy(to + 2 * i, from + 2 * i, 4);
  for (; i < words; ++i) std::memcpy(to + 2 * i, from + 2 * i, 2);
}

template <bool Wide>
void FillWords(uint8_t* to, uint16_t word, uint32_t words) {
  uint32_t i = 0;
  if constexpr (Wide) {
    uint32_t twice = word * 0x00010001u;
    for (; i + 2 <= words; i += 2) std::memcpy(to + 2 * i, &twice, 4);
  }
  for (; i < words; ++i) std::memcpy(to + 2 * i, &word, 2);
}

// Bytes [x, x + n) of a span, cut at the shown width: how many to write.
inline uint32_t ShownPart(uint32_t x, uint32_t n, uint32_t shown) { return x < shown ? std::min(n, shown - x) : 0; }

// A line whose 640 bytes all lie in the bank showing: no bank tests.
// Returns false when the body ran out inside the line.
template <bool Wide>
bool LineInOneBank(BodyReader& in, uint8_t* row, uint32_t shown, uint32_t packets) {
  uint32_t x = 0;
  for (uint32_t i = 0; i < packets; ++i) {
    if (!in.has(2)) return false;
    x += in.u8();
    int n = in.s8();
    if (n >= 0) {
      uint32_t bytes = 2 * uint32_t(n);
      bool whole = in.has(bytes);
      if (!whole) bytes = uint32_t(in.left());
      const uint8_t* from = in.take(bytes);
      uint32_t k = ShownPart(x, bytes, shown);
      if (k != 0 && k == bytes && whole)
        MoveWords<Wide>(row + x, from, bytes / 2);
      else if (k != 0)
        std::memcpy(row + x, from, k);
      if (!whole) return false;
      x += bytes;
    } else {
      if (!in.has(2)) return false;
      uint16_t word = in.u16();
      uint32_t words = uint32_t(-n);
      uint32_t k = ShownPart(x, 2 * words, shown);
      if (k == 2 * words) {
        FillWords<Wide>(row + x, word, words);
      } else if (k != 0) {
        for (uint32_t j = 0; j < k; ++j) row[x + j] = uint8_t(j & 1 ? word >> 8 : word);
      }
      x += 2 * words;
    }
  }
  return true;
}

// A line that reaches the bank end: every span through the row cursor.
bool LineAcrossBanks(BodyReader& in, RowCursor& row, uint32_t packets) {
  for (uint32_t i = 0; i < packets; ++i) {
    if (!in.has(2)) return false;
    row.skip(in.u8());
    int n = in.s8();
    if (n >= 0) {
      uint32_t bytes = 2 * uint32_t(n);
      bool whole = in.has(bytes);
      if (!whole) bytes = uint32_t(in.left());
      row.copy(in.take(bytes), bytes);
      if (!whole) return false;
    } else {
      if (!in.has(2)) return false;
      row.fillWords(in.u16(), uint32_t(-n));
    }
  }
  return true;
}

}  // namespace

uint32_t DecodeWordDelta(Player& p, std::span<const uint8_t> body) {
  Placement place = PlacementOf(p);
  BodyReader in(body);
  if (!in.has(2)) return in.consumed();
  uint32_t lineCount = in.u16();
  if (place.empty()) return in.consumed();
  RowCursor row(p, place);
  row.start(0);
  while (lineCount > 0 && in.has(2)) {
    uint16_t word = in.u16();
    if (word & 0x8000) {
      uint32_t lines = uint32_t(-int32_t(int16_t(word)));
      if (row.row() + lines >= place.shownHeight) break;
      row.moveDown(lines);
      continue;
    }
    bool whole;
    if (!row.rowInOneBank())
      whole = LineAcrossBanks(in, row, word);
    else if (p.state.CpuClass == CPU_80386)
      whole = LineInOneBank<true>(in, row.rowPointer(), place.shownWidth, word);
    else
      whole = LineInOneBank<false>(in, row.rowPointer(), place.shownWidth, word);
    --lineCount;
    row.nextRow();
    if (!whole || row.row() >= place.shownHeight) break;
  }
  return in.consumed();
}

}  // namespace play
