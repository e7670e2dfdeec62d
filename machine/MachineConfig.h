#pragma once
// What the machine is built with: processor, memory sizes, adapter, time
// source and date. Kept apart from Machine.h so option parsing and the
// programs' headers need not see every device.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/Clock.h"
#include "machine/Cpu.h"

namespace machine {

struct MachineConfig {
  CpuType cpu = CpuType::I80386;
  unsigned conventionalKb = 640;
  unsigned emsKb = 4096;
  uint8_t emsMajor = 4, emsMinor = 0;
  std::string adapter = "vesa";
  unsigned vramKb = 1024;
  unsigned vesaGranularityKb = 64;
  TimeMode time = TimeMode::Virtual;
  std::optional<std::chrono::sys_days> date;       // default: the host's date
  std::optional<int64_t> startTimeOfDayNanos;      // default: the host's time, or 09:00 in virtual time
  bool mono = false;
  // The text screen is the console: standard output is shown on it at the
  // cursor (Console). Otherwise it goes straight to the host.
  bool screenConsole = false;
  // What a port read costs in virtual time. A fuzzer makes it dearer so a
  // wait on the retrace takes fewer reads; below the retrace's length a
  // poll still sees every retrace.
  int64_t portReadNanos = Clock::PORT_READ_COST;
};

}  // namespace machine
