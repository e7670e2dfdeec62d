// Byte-run rows: each row is decoded into LineBuffer, then copied to the screen.
#include <algorithm>
#include <cstring>

#include "play/decode/BodyReader.h"
#include "play/decode/Placement.h"
#include "play/decode/ScreenDecoders.h"
#include "play/video/Bank.h"

namespace play {

namespace {

// Decodes one row, whose packet count byte is there, into `line` (`width`
// bytes used). Returns false when the body ran out inside the row; the row
// holds what was decoded up to there.
bool DecodeRow(BodyReader& in, uint8_t* line, uint32_t width) {
  unsigned packets = in.u8();
  uint32_t x = 0;
  for (unsigned i = 0; i < packets; ++i) {
    if (!in.has(1)) return false;
    int n = in.s8();
    if (n >= 0) {
      if (!in.has(1)) return false;
      uint8_t value = in.u8();
      if (x < width) std::memset(line + x, value, std::min<uint32_t>(uint32_t(n), width - x));
      x += uint32_t(n);
    } else {
      uint32_t count = uint32_t(-n);
      bool whole = in.has(count);
      if (!whole) count = uint32_t(in.left());
      const uint8_t* from = in.take(count);
      if (x < width) std::memcpy(line + x, from, std::min(count, width - x));
      x += count;
      if (!whole) return false;
    }
  }
  return true;
}

void Blit(Player& p, const Placement& place, uint32_t screenRow) {
  if (place.shownWidth == 0 || screenRow >= SCREEN_HEIGHT) return;
  const uint8_t* line = LineBuffer(p);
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

void BlitLine(Player& p, uint32_t screenRow) { Blit(p, PlacementOf(p), screenRow); }

uint32_t DecodeByteRun(Player& p, std::span<const uint8_t> body) {
  Placement place = PlacementOf(p);
  BodyReader in(body);
  if (place.empty()) return 0;
  uint8_t* line = LineBuffer(p);
  uint32_t width = std::min(place.width, LINE_BUFFER_BYTES);
  for (uint32_t y = 0; y < place.shownHeight && in.has(1); ++y) {
    bool whole = DecodeRow(in, line, width);
    Blit(p, place, y + place.originY);
    if (!whole) break;
  }
  return in.consumed();
}

}  // namespace play
