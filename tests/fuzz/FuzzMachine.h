#pragma once
// A machine for fuzz targets, made once per process and put back between
// inputs to the state it had when kept: conventional memory (program image,
// DOS blocks and their chain, interrupt table, BIOS data), display memory,
// the DAC, the text mode, open files, drive mappings and the key buffer. Making and starting
// a machine per input would cost far more than most inputs take to run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "tests/support/FakeHost.h"

namespace fuzzing {

class FuzzMachine {
 public:
  // Virtual time and no expanded memory unless the config says otherwise;
  // drive C: is a directory of this process's own, and current.
  explicit FuzzMachine(machine::MachineConfig config = quietConfig());
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;
  ~FuzzMachine();

  static machine::MachineConfig quietConfig();

  // Takes the state that reset() comes back to.
  void keep();
  // Back to the kept state; files the last input made in the directory are
  // removed. A target that has checked display memory past `displayBytes`
  // itself (it must still hold what was kept) can spare restoring it.
  void reset(size_t displayBytes = SIZE_MAX);

  // Whether the directory holds a file that was neither kept nor written by writeFile.
  bool madeFiles() const;

  // Writes a file into the directory; gives its DOS name ("C:\NAME").
  std::string writeFile(const std::string& name, const uint8_t* data, size_t size);
  const std::string& directory() const { return directory_; }

  testing_support::FakeHost host;
  machine::Machine m;

 private:
  bool made(const std::string& name) const;

  std::string directory_;
  std::vector<std::string> keptFiles_, inputFiles_;
  std::string keptDrives_;  // letters mapped when kept
  std::vector<uint8_t> memory_, vram_;
  std::vector<uint8_t> dac_;
  bool graphics_ = false;
};

}  // namespace fuzzing
