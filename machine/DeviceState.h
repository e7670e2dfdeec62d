#pragma once
// The state of a machine's devices, kept and put back: what a machine brought
// back to a state it was in needs besides conventional memory, display memory
// and its files, which the caller puts back as it likes (a fuzz target copies
// only the pages written). Kept: machine time, the timer, what DOS carries
// from call to call, the processor's flags, the VGA's register files and
// their indexes, the miscellaneous output, the window offsets, the mode, the
// DAC (entries, mask, write index), the board's own registers and the mode
// as the BIOS records it.
#include <array>
#include <cstdint>
#include <memory>

#include "machine/Cpu.h"
#include "machine/Dos.h"
#include "machine/Pit.h"
#include "machine/adapters/Adapter.h"

namespace machine {

class Machine;

class DeviceState {
 public:
  // Keeps the machine's devices as they are now (keep()). The board must be
  // one that copies (every board the factory builds does).
  explicit DeviceState(Machine& machine);

  // Takes the state restore() comes back to. What no port reads back is
  // settled first, as a program's status read and DAC index write would:
  // the attribute flip-flop at the index, the DAC's read index at 0 and its
  // write index where it was, at the first component.
  void keep();
  // Puts every kept device back. The board may have been replaced by
  // another of the same kind since keep().
  void restore();

  // Whether the kept state is a graphics mode.
  bool graphics() const { return graphics_; }

 private:
  void settlePorts();
  void restoreDac();

  Machine& m_;
  int64_t now_ = 0;
  Pit pit_;
  Dos::Carried dos_{};
  CpuFlags cpu_;
  std::array<std::array<uint8_t, 256>, 4> registers_{};
  std::array<uint8_t, 4> indexes_{};
  uint8_t misc_ = 0;
  uint32_t readOffset_ = 0, writeOffset_ = 0;
  bool graphics_ = false;
  uint8_t textMode_ = 0;
  std::array<uint8_t, 768> dac_{};
  uint8_t dacMask_ = 0, dacWriteIndex_ = 0;
  std::unique_ptr<Adapter> board_;
  uint16_t biosMode_ = 0;
};

}  // namespace machine
