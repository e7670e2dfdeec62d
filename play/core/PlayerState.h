#pragma once
// The player's single static state record. It lives at the start of the
// player's data segment in machine memory, as fixed-width fields.
#include <cstdint>
#include <type_traits>

#include "play/core/DecodeState.h"
#include "play/core/PaletteState.h"
#include "play/core/ScriptState.h"
#include "play/core/StoreState.h"
#include "play/core/VideoState.h"

namespace play {

struct PlayerState {
  // Command line and play set-up.
  uint16_t CurrentFile;
  uint16_t FileBlockCount;
  uint16_t LoopCount;
  uint8_t StayInGraphics;
  uint8_t SpeedGiven;
  uint16_t SpeedValue;
  uint8_t DisplayReady;
  uint8_t LoopPointSaved;
  uint32_t FrameDelay;
  uint32_t StartDelay;  // the file's (or -s) delay; key "0" returns to it
  uint32_t FrameStartTime;
  uint16_t LoopPointBlock;  // WindowBlock - 1 and WindowPos at the start of the second frame
  uint16_t LoopPointPos;
  uint16_t WindowBlock;
  uint16_t WindowPos;
  uint16_t CentreOffsetX;
  uint16_t CentreOffsetY;

  // Processor class and the chosen row of CpuRoutines (1-based).
  uint16_t CpuClass;
  uint16_t CpuRow;
  uint16_t CurrentBank;
  VideoState video;

  // Argument list: the block that holds it (segment; offset is 0) and the count.
  uint16_t ArgCount;
  uint16_t ArgBlock;
  uint16_t ArgTableOffset;
  uint16_t Reserved1;
  // Terminate hook: the previous terminate address; segment 0 = not installed.
  uint16_t SavedTerminateOffset;
  uint16_t SavedTerminateSegment;

  uint8_t ErrorLine[100];

  uint8_t HeaderCopy[128];
  uint8_t FrameHeaderCopy[16];
  uint8_t ChunkHeaderCopy[6];
  uint8_t Reserved0[2];

  StoreState store;
  DecodeState decode;
  PaletteState palette;
  ScriptState script;
};

// No padding anywhere in the record, so a value-initialised one is zero in
// every byte that a routine run by the x86 runner can see.
static_assert(std::has_unique_object_representations_v<PlayerState>);

// The record as the program starts: the zero-initialised area, then the
// values that come with the program.
inline void ResetPlayerState(PlayerState& s) {
  s = PlayerState{};
  s.LoopCount = 1;
  s.CurrentBank = 0xFF;  // no bank mapped yet, so the first selection switches
  InitPaletteState(s.palette);
}

}  // namespace play
