#include "play/decode/Palette.h"

#include <algorithm>

#include "machine/Machine.h"
#include "play/decode/BodyReader.h"

namespace play {

namespace {

// The 6-bit level an 8-bit master value shows at `luminance`.
uint8_t Level(uint32_t master, uint16_t luminance) {
  uint32_t product = master * luminance;
  return uint8_t((product >= 0x10000 ? 255 : product >> 8) >> 2);
}

// Greyscale, then grey-subtract, on the three levels of an entry.
void ApplyColourModes(const PaletteState& d, unsigned v[3]) {
  if (d.GreyMode) v[0] = v[1] = v[2] = (v[0] + v[1] + v[2]) / 3;
  if (d.GreySubtract) {
    unsigned grey = (v[0] + v[1] + v[2]) / 3;
    for (int c = 0; c < 3; ++c) v[c] = v[c] > grey ? v[c] - grey : 0;
  }
}

// All 256 entries at the current brightness and modes, uploaded at once.
// The level of each of the 256 master values is worked out once for all.
void ShadeAndUploadAll(Player& p) {
  const PaletteState& d = p.state.palette;
  uint8_t levels[256];
  for (unsigned m = 0; m < 256; ++m) levels[m] = Level(m, d.Luminance);
  const bool modes = d.GreyMode || d.GreySubtract;
  DacBuffer dac(p);
  dac.setStart(0);
  dac.setCount(256);
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v[3] = {levels[d.PaletteMaster[i][0] & 0xFF], levels[d.PaletteMaster[i][1] & 0xFF],
                     levels[d.PaletteMaster[i][2] & 0xFF]};
    if (modes) ApplyColourModes(d, v);
    uint8_t* rgb = dac.entry(i);
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(v[c]);
  }
  UploadDac(p);
}

}  // namespace

void ShadeColour(const Player& p, uint8_t entry, uint8_t rgb[3]) {
  const PaletteState& d = p.state.palette;
  unsigned v[3];
  for (int c = 0; c < 3; ++c) v[c] = Level(d.PaletteMaster[entry][c] & 0xFF, d.Luminance);
  ApplyColourModes(d, v);
  for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(v[c]);
}

uint32_t DecodeColour(Player& p, std::span<const uint8_t> body) {
  BodyReader in(body);
  if (!in.has(2)) return in.consumed();
  PaletteState& d = p.state.palette;
  DacBuffer dac(p);
  uint32_t packets = in.u16();
  uint32_t index = 0;
  for (uint32_t i = 0; i < packets; ++i) {
    if (!in.has(2)) return in.consumed();
    index += in.u8();
    uint32_t count = in.u8();
    if (count == 0) count = 256;
    d.PadPending = count & 1 ? MODE_ON : 0;
    uint32_t present = std::min<uint32_t>(count, uint32_t(in.left() / 3));
    uint32_t start = index, set = 0;
    for (uint32_t j = 0; j < present; ++j, ++index) {
      const uint8_t* rgb = in.take(3);
      if (index > 255) continue;
      for (int c = 0; c < 3; ++c) d.PaletteMaster[index][c] = rgb[c];
      ShadeColour(p, uint8_t(index), dac.entry(set++));
    }
    if (set != 0) {
      dac.setStart(uint8_t(start));
      dac.setCount(uint16_t(set));
      UploadDac(p);
    }
    if (present < count) {
      in.take(in.left());  // a partial entry at the end of a body cut short
      return in.consumed();
    }
  }
  if (packets != 0 && d.PadPending && in.has(1)) in.take(1);
  return in.consumed();
}

void ResetPalette(Player& p) {
  p.state.palette.Luminance = LUMINANCE_NORMAL;
  ShadeAndUploadAll(p);
}

bool DimPalette(Player& p) {
  uint16_t& luminance = p.state.palette.Luminance;
  if (luminance <= LUMINANCE_FLOOR) return false;
  luminance = uint16_t(luminance - LUMINANCE_STEP);
  ShadeAndUploadAll(p);
  return true;
}

void BrightenPalette(Player& p) {
  uint16_t& luminance = p.state.palette.Luminance;
  if (luminance >= LUMINANCE_CEILING) return;
  luminance = uint16_t(luminance + LUMINANCE_STEP);
  ShadeAndUploadAll(p);
}

void FadeOut(Player& p) {
  while (DimPalette(p)) {
    WaitRetrace(p, 1);
    // A routine may have left the brightness far above what the keys reach,
    // and the fade then lasts a minute: a Ctrl-Break or a closed window ends it.
    p.machine.checkBreak();
  }
  // One step below the floor the keys reach; the next upload is at normal brightness.
  p.state.palette.Luminance = 0;
  BrightenPalette(p);
  p.state.palette.Luminance = LUMINANCE_NORMAL;
}

}  // namespace play
