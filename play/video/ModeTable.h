#pragma once
// The BIOS calls that set each family's 640x480x256 mode.
#include <array>
#include <cstdint>

namespace play {

// What goes into AX and BX for one INT 10h call.
struct ModeEntry {
  uint16_t AX, BX;
};

inline constexpr std::array<ModeEntry, 12> ModeTable = {{
    {0x4F02, 0x0101},  // Vesa: VESA mode 101h
    {0x0061, 0x0000},  // AheadA, AheadB
    {0x0062, 0x0000},  // Ati
    {0x0079, 0x0000},  // ChipsTech
    {0x0070, 0x0030},  // Everex, and Trident boards found through the Everex call
    {0x005F, 0x0000},  // Paradise
    {0x005D, 0x0000},  // Trident found by its own probe
    {0x002E, 0x0000},  // Tseng3000, Compaq
    {0x6F05, 0x0067},  // Video7
    {0x0053, 0x0000},  // Oak
    {0x002E, 0x0000},  // Tseng4000
    {0x0012, 0x0000},  // Cirrus: recorded, never set (it never has the memory flag)
}};

enum ModeRow : uint8_t {
  ROW_VESA = 0,
  ROW_AHEAD = 1,
  ROW_ATI = 2,
  ROW_CHIPSTECH = 3,
  ROW_EVEREX = 4,
  ROW_PARADISE = 5,
  ROW_TRIDENT = 6,
  ROW_TSENG3000 = 7,
  ROW_VIDEO7 = 8,
  ROW_OAK = 9,
  ROW_TSENG4000 = 10,
  ROW_CIRRUS = 11,
};

inline constexpr uint16_t VESA_SET_MODE = 0x4F02;

}  // namespace play
