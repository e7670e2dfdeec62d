#pragma once
// The palette pipeline: colour chunks set PaletteMaster at full 8-bit
// precision; every entry is shaded (brightness, greyscale, grey-subtract, 6
// bits) into the DacBuffer on its way to the DAC.
#include <cstdint>
#include <span>

#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t LUMINANCE_FLOOR = 0x20;
inline constexpr uint16_t LUMINANCE_CEILING = 0x300;
inline constexpr uint16_t LUMINANCE_STEP = 0x10;
inline constexpr uint16_t MODE_ON = 0xFFFF;

// A colour chunk body: sets the master entries of each packet and uploads
// them packet by packet. Returns the bytes read, pad byte included.
// Outside the format: entries past 255 are read and dropped, a body cut
// short sets the whole entries it holds, and a chunk of no packets is its
// count word alone (no pad byte).
uint32_t DecodeColour(Player& p, std::span<const uint8_t> body);

// Master entry `entry` as the DAC shows it now: three 6-bit values.
void ShadeColour(const Player& p, uint8_t entry, uint8_t rgb[3]);

// The DacBuffer in the scratch area: start entry (byte), entry count (word,
// 1..256), then the 6-bit red, green, blue of each entry.
struct DacBuffer {
  static constexpr uint32_t DATA_OFFSET = 3;
  explicit DacBuffer(Player& p) : bytes(p.scratch()) {}
  std::span<uint8_t> bytes;

  uint8_t start() const { return bytes[0]; }
  // At most 256, whatever the scratch area holds.
  uint16_t count() const;
  void setStart(uint8_t entry) { bytes[0] = entry; }
  void setCount(uint16_t n);
  uint8_t* entry(uint32_t i) { return bytes.data() + DATA_OFFSET + 3 * i; }
};

// Sends the DacBuffer to the DAC with the routine of the selected
// CpuRoutines row.
void UploadDac(Player& p);
// One port write per data byte, in a loop (8086, 80186).
void UploadDacByByte(Player& p);
// All data bytes in one string output (80286, 80386).
void UploadDacString(Player& p);

// Luminance back to normal; all 256 entries shaded and uploaded.
void ResetPalette(Player& p);
// One step darker and all entries uploaded; false (nothing done) at the floor.
bool DimPalette(Player& p);
// One step brighter and all entries uploaded; nothing at the ceiling.
void BrightenPalette(Player& p);
// Dims step by step, one step per vertical retrace, to one step below the
// floor; the next upload shows normal brightness again.
void FadeOut(Player& p);
// Waits for the start of `count` vertical retraces.
void WaitRetrace(Player& p, uint8_t count);

}  // namespace play
