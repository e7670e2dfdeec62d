#pragma once
// The running player: the machine it runs on and the places of its program
// image. Every operation of the player takes one of these.
#include <cstdint>
#include <span>
#include <string>

#include "machine/Address.h"
#include "machine/Process.h"
#include "play/core/PlayerState.h"

// Only declared: the base's headers stay light, and the code that uses a
// device of the machine includes machine/Machine.h itself.
namespace machine {
class Machine;
}

namespace play {

// The program image, in paragraphs from the process prefix.
struct ImageLayout {
  static constexpr uint16_t PSP_PARAS = 0x10;
  static constexpr uint16_t CODE_PARAS = 0x100;   // the places of the player's own code
  static constexpr uint16_t DATA_PARAS = 0x1000;  // one 64 KB data segment
  static constexpr uint32_t EXPAND_BYTES = 204'800;
  static constexpr uint16_t EXPAND_PARAS = uint16_t(EXPAND_BYTES / 16);
  static constexpr uint16_t TOTAL_PARAS = PSP_PARAS + CODE_PARAS + DATA_PARAS + EXPAND_PARAS;

  // Offsets in the data segment.
  static constexpr uint16_t STATE_OFFSET = 0x0000;
  static constexpr uint16_t SCRATCH_OFFSET = 0x1000;
  static constexpr uint16_t SCRATCH_BYTES = 1024;
  static constexpr uint16_t FILE_WINDOW_OFFSET = 0x2000;
  static constexpr uint32_t FILE_WINDOW_BYTES = 32'768;
  // The services script routines reach: eight entry points and a scratch word.
  static constexpr uint16_t SERVICE_TABLE_OFFSET = uint16_t(FILE_WINDOW_OFFSET + FILE_WINDOW_BYTES);
  static constexpr uint16_t SERVICE_TABLE_WORDS = 9;
  // The screen bytes under the mouse pointer: 32 rows of 32.
  static constexpr uint16_t POINTER_BACKGROUND_OFFSET = SERVICE_TABLE_OFFSET + 0x20;
  static constexpr uint16_t POINTER_BACKGROUND_BYTES = 1024;
  static constexpr uint16_t STACK_TOP = 0xFFFE;

  // Offsets in the code segment of routines the system may call.
  static constexpr uint16_t TERMINATE_HANDLER = 0x0010;
  static constexpr uint16_t SERVICE_ENTRY = 0x0020;
  // Where a script routine's far return comes back to the interpreter.
  static constexpr uint16_t ROUTINE_RETURN = 0x0030;
  // The eight services, SERVICE_STEP bytes apart: the ServiceTable's words.
  static constexpr uint16_t SERVICE_ROUTINES = 0x0040;
  static constexpr uint16_t SERVICE_STEP = 4;
};

class Player;
// PlayFile, as the top floor hands it down: a script plays files by name and
// its routines play them through the ServiceTable, but the script subsystem
// sits below the top and may not include it. The top sets this at start-up.
using PlayFileRoutine = uint16_t (*)(Player&);

class Player {
 public:
  Player(machine::Machine& machine, const machine::Process& process);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  machine::Machine& machine;
  const machine::Process process;
  const machine::Seg codeSeg;
  const machine::Seg dataSeg;
  const machine::Seg expandSeg;
  PlayerState& state;

  // The places of the program image, fixed for the player's lifetime. Each
  // call hands its place out afresh, so that machine memory's record of the
  // pages written sees it (a fuzz machine puts back only those).
  std::span<uint8_t> fileWindow() const;
  std::span<uint8_t> scratch() const;
  // The first `bytes` of the ExpandBuffer (all of it at most).
  std::span<uint8_t> expandBuffer(uint32_t bytes = ImageLayout::EXPAND_BYTES) const;
  std::span<uint8_t> pointerBackground() const;

  // The one pending error text; null when none is pending.
  const char* lastErrorText = nullptr;
  // The name of the file being played as the program named it, for the recorder.
  std::string playingName;
  // Set by the top floor at start-up (see PlayFileRoutine); null before.
  PlayFileRoutine playFile = nullptr;
  // Where InitBlockStore put the descriptor table (0 before). The segment in
  // the state says so too, but a script's routine may write over it.
  uint32_t descriptorTableAt = 0;
  // Scripts running one inside another (a script's play, or a routine's).
  unsigned scriptDepth = 0;
};

static_assert(sizeof(PlayerState) < ImageLayout::SCRATCH_OFFSET);
static_assert(ImageLayout::POINTER_BACKGROUND_OFFSET + ImageLayout::POINTER_BACKGROUND_BYTES < ImageLayout::STACK_TOP - 0x1000);

}  // namespace play
