#pragma once
// A machine for fuzz targets, made once per process and put back between
// inputs to the state it had when kept: conventional memory (program image,
// DOS blocks and their chain, interrupt table, BIOS data), display memory,
// machine time and every device's registers (machine::DeviceState: timer,
// VGA, DAC, the board's chip, the mode), open files, drive mappings, its
// files, the key buffer, the mouse and the host's scripted input (its poll
// count from 0), so that no input's run depends on those before it. Making
// and starting a machine per input would cost far more than most inputs
// take to run.
// Its files are in memory: no input reaches the host's own, and none costs
// a system call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/DeviceState.h"
#include "machine/Machine.h"
#include "tests/support/FakeHost.h"
#include "tests/support/MemoryFiles.h"

namespace fuzzing {

// The fake host, which also breaks a run at the first input poll or break
// check past a machine time: a bound on an input's work that holds whatever
// the work is (a fade polls no input, but checks for a break at each step).
// Its file system is `disk`, in memory (the fake host's `fs` is not used).
class FuzzHost : public testing_support::FakeHost {
 public:
  machine::HostFiles& files() override { return disk; }
  void pollInput(machine::InputSink& sink, int64_t nowNanos) override;
  machine::BreakKind pendingBreak() override;
  int64_t breakAtNanos = 0;
  machine::Clock* clock = nullptr;  // the machine's, once it is made
  testing_support::MemoryFiles disk;
};

class FuzzMachine {
 public:
  // Virtual time whatever the config says, with port reads dear enough that
  // a wait on the retrace takes about 450 reads a frame, not 14,000 (and
  // still at least two in each retrace);
  // drive C: is the directory (a folder of `host.disk`), and current.
  explicit FuzzMachine(machine::MachineConfig config = quietConfig());
  // No expanded memory.
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;
  ~FuzzMachine();

  // No expanded memory, and `displayKb` of display memory: the less of it,
  // the less to check and put back after every input.
  static machine::MachineConfig quietConfig(unsigned displayKb);
  static machine::MachineConfig quietConfig() { return quietConfig(machine::MachineConfig{}.vramKb); }
  // The least display memory the player takes, and the least text mode takes.
  static constexpr unsigned PLAYER_DISPLAY_KB = 512, TEXT_DISPLAY_KB = 256;
  static constexpr int64_t PORT_READ_NANOS = 32'000;

  // Takes the state that reset() comes back to.
  void keep();
  // Back to the kept state, the files too (those the last input made,
  // anywhere, are gone, and those it changed are as they were). Of memory
  // and display memory only the pages marked written are put back (with
  // those of views handed out before keep()), and every VERIFY_EVERY resets
  // all of both is compared with the kept state.
  void reset();
  static constexpr uint64_t VERIFY_EVERY = 256;

  // Whether the directory holds a file that was neither kept nor written by writeFile.
  bool madeFiles();

  // Writes a file into the directory; gives its DOS name ("C:\NAME"). One
  // written after keep() is gone after reset().
  std::string writeFile(const std::string& name, const uint8_t* data, size_t size);
  const std::string& directory() const { return directory_; }

  // Ends the run that follows with a Ctrl-Break at its `polls`th input poll
  // or its first poll after `nanos` of machine time, whichever comes first.
  void bound(int polls, int64_t nanos);

  FuzzHost host;
  machine::Machine m;

 private:
  bool made(const std::string& name) const;
  void restoreMemory();
  void verifyRestored();

  std::string directory_ = "/fuzz";
  std::vector<std::string> keptFiles_, inputFiles_;
  std::string keptDrives_;  // letters mapped when kept
  std::vector<uint8_t> memory_, vram_;
  std::vector<int16_t> memoryFill_, vramFill_;  // per page: the byte it is all of, or -1
  machine::WrittenPages keptViews_{machine::Memory::SIZE};
  uint64_t resets_ = 0;
  machine::DeviceState devices_{m};
};

}  // namespace fuzzing
