#pragma once
// The running player: the machine it runs on and the places of its program
// image. Every operation of the player takes one of these.
#include <cstdint>
#include <span>
#include <string>

#include "machine/Address.h"
#include "machine/Process.h"
#include "play/core/PlayerState.h"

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
  static constexpr uint16_t STACK_TOP = 0xFFFE;

  // Offsets in the code segment of routines the system may call.
  static constexpr uint16_t TERMINATE_HANDLER = 0x0010;
  static constexpr uint16_t SERVICE_ENTRY = 0x0020;
};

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

  // The places of the program image, fixed for the player's lifetime.
  std::span<uint8_t> fileWindow() const { return fileWindow_; }
  std::span<uint8_t> scratch() const { return scratch_; }
  std::span<uint8_t> expandBuffer() const { return expandBuffer_; }

  // The one pending error text; null when none is pending.
  const char* lastErrorText = nullptr;
  // The name of the file being played as the program named it, for the recorder.
  std::string playingName;

 private:
  std::span<uint8_t> fileWindow_, scratch_, expandBuffer_;
};

static_assert(sizeof(PlayerState) < ImageLayout::SCRATCH_OFFSET);

}  // namespace play
