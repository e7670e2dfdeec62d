#include "play/decode/Window.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "play/decode/CpuRoutines.h"
#include "play/store/BlockStore.h"

namespace play {

namespace {

static_assert(WINDOW_HALF == BLOCK_SIZE);

// `n` bytes moved forward a Unit at a time, as the processor's string moves
// go; between places that do not overlap that is one copy.
template <class Unit>
void MoveUnits(uint8_t* dest, const uint8_t* source, size_t n) {
  if (dest + n <= source || source + n <= dest) {
    std::memcpy(dest, source, n);
    return;
  }
  for (size_t i = 0; i < n; i += sizeof(Unit)) std::memcpy(dest + i, source + i, sizeof(Unit));
}

// Fetches `block` of the current file into the window at `at`. Gives the
// number of file bytes it holds, or nothing when the fetch failed.
template <class Unit>
bool FetchBlock(Player& p, uint16_t block, uint16_t at, uint16_t& dataSize) {
  machine::FarPtr bytes;
  uint16_t size = 0;
  if (!GetBlock(p, p.state.CurrentFile, block, bytes, size)) return false;
  std::span<const uint8_t> source = p.machine.memory.span(bytes.linear(), BLOCK_SIZE);
  if (source.empty()) return false;
  MoveUnits<Unit>(p.fileWindow().data() + at, source.data(), BLOCK_SIZE);
  dataSize = uint16_t(std::min<uint32_t>(size, BLOCK_SIZE));
  return true;
}

template <class Unit>
void SlideWith(Player& p, uint16_t& readPos) {
  uint8_t* window = p.fileWindow().data();
  constexpr uint16_t tailFrom = WINDOW_BYTES - WINDOW_TAIL, tailTo = WINDOW_HALF - WINDOW_TAIL;
  MoveUnits<Unit>(window + tailTo, window + tailFrom, WINDOW_TAIL);
  uint16_t size = 0;
  PlayerState& s = p.state;
  if (FetchBlock<Unit>(p, uint16_t(s.WindowBlock + 1), WINDOW_HALF, size)) {
    ++s.WindowBlock;
    s.decode.WindowEnd = uint16_t(WINDOW_HALF + size);
  } else {
    // The upper half is stale: only the carried tail is still file data.
    s.decode.WindowEnd = WINDOW_HALF;
  }
  readPos = uint16_t(readPos - WINDOW_HALF);
}

}  // namespace

void LoadWindow(Player& p) {
  PlayerState& s = p.state;
  uint16_t lower = s.WindowBlock;
  s.WindowBlock = uint16_t(lower + 1);
  uint16_t lowerSize = 0, upperSize = 0;
  if (!FetchBlock<uint32_t>(p, lower, 0, lowerSize)) {
    s.decode.WindowEnd = 0;
    return;
  }
  bool upper = FetchBlock<uint32_t>(p, uint16_t(lower + 1), WINDOW_HALF, upperSize);
  // A short lower block is the end of the file, whatever follows it.
  s.decode.WindowEnd = upper && lowerSize == WINDOW_HALF ? uint16_t(WINDOW_HALF + upperSize) : lowerSize;
}

bool SlideIfDue(Player& p, uint16_t& readPos) {
  bool slid = false;
  const PlayerState& s = p.state;
  // The window slides only from a full upper half: a carried tail must be
  // file data. A position past the window (a damaged first-frame offset) may
  // take more than one slide.
  while (readPos >= SLIDE_MARK && uint32_t(s.WindowBlock) + 1 < s.FileBlockCount &&
         s.decode.WindowEnd == WINDOW_BYTES) {
    SlideWindow(p, readPos);
    slid = true;
  }
  return slid;
}

void SlideWindow(Player& p, uint16_t& readPos) { SelectedCpuRoutines(p).SlideWindow(p, readPos); }
void SlideWindow16(Player& p, uint16_t& readPos) { SlideWith<uint16_t>(p, readPos); }
void SlideWindow32(Player& p, uint16_t& readPos) { SlideWith<uint32_t>(p, readPos); }

std::span<const uint8_t> WindowData(Player& p, uint16_t pos) {
  uint16_t end = p.state.decode.WindowEnd;
  if (pos >= end) return {};
  return p.fileWindow().subspan(pos, end - pos);
}

bool ReadWindowRecord(Player& p, std::span<uint8_t> record) {
  std::span<const uint8_t> data = WindowData(p, p.state.WindowPos);
  if (data.size() < record.size()) return false;
  std::memcpy(record.data(), data.data(), record.size());
  p.state.WindowPos = uint16_t(p.state.WindowPos + record.size());
  return true;
}

void SkipWindowBytes(Player& p, uint32_t count) {
  while (count > 0) {
    SlideIfDue(p);
    uint32_t step = std::min<uint32_t>(count, WindowData(p, p.state.WindowPos).size());
    if (step == 0) return;
    p.state.WindowPos = uint16_t(p.state.WindowPos + step);
    count -= step;
  }
}

}  // namespace play
