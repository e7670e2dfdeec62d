#pragma once
// The display adapter's fields of the player's state record, set by the
// identification and the mode set and read by every bank switch.
#include <cstdint>

#include "machine/Address.h"

namespace play {

// The family the identification found. Zero, the start-up value, is none.
enum class AdapterKind : uint8_t {
  Unidentified,
  Vesa,
  Ati,
  Everex,
  Trident,
  Video7,
  Cirrus,
  Paradise,
  ChipsTech,
  Tseng3000,
  Tseng4000,
  AheadA,
  AheadB,
  Oak,
  Compaq,
};

// Which bank routine SelectBank runs. Zero, the start-up value, does nothing.
enum class BankRoutine : uint8_t {
  None,
  VesaWindowA,
  VesaWindowB,
  Tseng3000,
  Tseng4000,
  Trident,
  Video7,
  Paradise,
  ChipsTech,
  Ati,
  Everex,
  AheadA,
  AheadB,
  Oak,
  Compaq,
};

struct VideoState {
  AdapterKind Kind;
  uint8_t ModeRow;  // the ModeTable row SetPlaybackMode uses
  BankRoutine Bank;
  uint8_t VesaBankFactor;  // 64 KB bank number to VESA window-position units
  uint16_t Has512K;        // non-zero: at least 512 KB of display memory
  // The VESA BIOS window function; 0:0 moves the window through INT 10h.
  machine::FarPtr VesaWindowFunction;
  uint16_t Reserved;
};

}  // namespace play
