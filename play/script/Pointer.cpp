#include "play/script/Pointer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "machine/Machine.h"
#include "play/video/Bank.h"

namespace play {

namespace {

constexpr uint32_t SCREEN_W = 640, SCREEN_H = 480;

uint16_t clamp(uint16_t v, uint16_t low, uint16_t high) {
  if (v < low) v = low;
  if (v > high) v = high;
  return v;
}

// Visits the screen pixels of the 32 x 32 square at (x, y) that lie on the
// screen, a run of a row within one 64 KB bank at a time, with that bank
// selected (and, when the walk reads the screen, the read window
// synchronised): visit(index in the square, window offset, pixels).
template <class Visit>
void walkSquare(Player& p, uint16_t x, uint16_t y, bool readsScreen, Visit visit) {
  uint32_t shownBank = 0xFFFFFFFF;
  uint32_t width = x < SCREEN_W ? std::min<uint32_t>(POINTER_SIZE, SCREEN_W - x) : 0;
  for (uint32_t row = 0; row < POINTER_SIZE && y + row < SCREEN_H; ++row) {
    for (uint32_t col = 0; col < width;) {
      uint32_t linear = (y + row) * SCREEN_W + x + col;
      if (linear >> 16 != shownBank) {
        shownBank = linear >> 16;
        SelectBank(p, uint8_t(shownBank));
        if (readsScreen) SyncReadWindow(p);
      }
      uint32_t run = std::min(width - col, 0x10000 - (linear & 0xFFFF));
      visit(row * POINTER_SIZE + col, uint16_t(linear), run);
      col += run;
    }
  }
}

// What of a screen byte a shape byte keeps: all under colour 0 (clear), none under any other.
constexpr std::array<uint8_t, 256> KEPT_UNDER = [] {
  std::array<uint8_t, 256> kept{};
  kept[0] = 0xFF;
  return kept;
}();

}  // namespace

void DrawPointer(Player& p, uint16_t x, uint16_t y, const uint8_t* shape) {
  uint8_t* background = p.pointerBackground().data();
  machine::Vga& vga = p.machine.vga;
  walkSquare(p, x, y, true, [&](uint32_t i, uint16_t at, uint32_t run) {
    std::memcpy(background + i, vga.readWindow() + at, run);
    // Without a branch per pixel: a clear shape byte keeps the screen's.
    uint8_t* screen = vga.writeWindow() + at;
    for (uint32_t j = 0; j < run; ++j)
      screen[j] = uint8_t((screen[j] & KEPT_UNDER[shape[i + j]]) | shape[i + j]);
  });
}

void RestoreBackground(Player& p, uint16_t x, uint16_t y) {
  const uint8_t* background = p.pointerBackground().data();
  machine::Vga& vga = p.machine.vga;
  walkSquare(p, x, y, false,
             [&](uint32_t i, uint16_t at, uint32_t run) { std::memcpy(vga.writeWindow() + at, background + i, run); });
}

void TrackPointer(Player& p, const ScriptImage& image) {
  ScriptState& s = p.state.script;
  if (!s.PointerOn) return;
  machine::Dos::MouseStatus mouse = p.machine.dos.mouseStatus();
  uint16_t x = clamp(mouse.x, s.LeftLimit, s.RightLimit);
  uint16_t y = clamp(uint16_t(2 * mouse.y), s.TopLimit, s.BottomLimit);
  s.PositionX = x;
  s.PositionY = y;
  s.Buttons = mouse.buttons;
  if (s.Drawn && x == s.DrawnX && y == s.DrawnY && s.CurrentShape == s.DrawnShape) return;
  // The shape is checked before the screen changes.
  const uint8_t* shape = image.bytes(s.CurrentShape, POINTER_BYTES).data();
  if (s.Drawn) RestoreBackground(p, s.DrawnX, s.DrawnY);
  s.Drawn = 1;
  s.DrawnX = x;
  s.DrawnY = y;
  s.DrawnShape = s.CurrentShape;
  DrawPointer(p, x, y, shape);
}

void HidePointer(Player& p) {
  const ScriptState& s = p.state.script;
  if (s.PointerOn && s.Drawn) RestoreBackground(p, s.DrawnX, s.DrawnY);
}

void ForgetPointer(Player& p) {
  HidePointer(p);
  p.state.script.Drawn = 0;
}

void RemapPointerImages(Player& p, const ScriptImage& image) {
  std::span<const uint8_t> palette = image.bytes(image.word(SCRIPT_PALETTE_OFFSET),
                                                 SCRIPT_PALETTE_BYTES);
  uint32_t count = image.word(SCRIPT_IMAGE_COUNT);
  uint32_t first = image.word(SCRIPT_IMAGE_OFFSET);
  std::span<uint8_t> pairs = count ? image.bytes(first, count * POINTER_PAIR_BYTES) : std::span<uint8_t>{};

  // The master palette's levels, worked out once for all 255 searches (and
  // held apart from the table, which the compiler must otherwise assume
  // each store to it may change).
  const auto& master = p.state.palette.PaletteMaster;
  int levels[256][3];
  for (unsigned c = 1; c < 256; ++c)
    for (int k = 0; k < 3; ++k) levels[c][k] = (master[c][k] & 0xFF) / 4;
  uint8_t map[256];
  map[0] = 0;
  for (unsigned i = 1; i < 256; ++i) {
    int r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
    // A colour the same as the one before maps as it did, without a search.
    if (i > 1 && std::memcmp(&palette[3 * i], &palette[3 * i - 3], 3) == 0) {
      map[i] = map[i - 1];
      continue;
    }
    unsigned best = 0xFFFF;
    for (unsigned c = 1; c < 256; ++c) {
      unsigned d = unsigned(std::abs(levels[c][0] - r) + std::abs(levels[c][1] - g) + std::abs(levels[c][2] - b));
      if (d < best) {
        map[i] = uint8_t(c);
        best = d;
        if (d == 0) break;
      }
    }
  }
  uint8_t* table = p.fileWindow().data();
  std::memcpy(table, map, sizeof map);
  for (uint32_t pair = 0; pair < count; ++pair) {
    uint8_t* shown = pairs.data() + pair * POINTER_PAIR_BYTES;
    const uint8_t* source = shown + POINTER_BYTES;
    for (uint32_t j = 0; j < POINTER_BYTES; ++j) shown[j] = table[source[j]];
  }
}

}  // namespace play
