#pragma once
// Machine time: follows the host's monotonic clock, or is virtual and moves
// only by fixed small costs, so that a run is deterministic and instant.
#include <cstdint>

namespace machine {

class Host;

enum class TimeMode { Real, Virtual };

class Clock {
 public:
  // Costs in nanoseconds charged in virtual time.
  static constexpr int64_t CLOCK_READ_COST = 2'000;
  static constexpr int64_t PORT_READ_COST = 1'000;
  static constexpr int64_t INPUT_POLL_COST = 20'000;
  // A stretch of a program busy without asking for input (Machine::spin).
  static constexpr int64_t SPIN_COST = 1'000'000;

  // The timer's input clock: 14.31818 MHz / 12.
  static constexpr uint64_t PIT_HZ_NUM = 14'318'180;
  static constexpr uint64_t PIT_HZ_DEN = 12;
  // The BIOS restarts its tick count after 1800B0h ticks.
  static constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

  Clock(Host& host, TimeMode mode, int64_t startTimeOfDayNanos);

  TimeMode mode() const { return mode_; }
  // Nanoseconds of machine time since the machine started. Inline, as is
  // charge(): both are asked at every port read of a retrace wait.
  int64_t now() { return mode_ == TimeMode::Virtual ? virtualNow_ : hostNow(); }
  // Virtual time: adds the cost. Real time: nothing (the host's clock moves).
  void charge(int64_t ns) {
    if (mode_ == TimeMode::Virtual) virtualNow_ += ns;
  }
  // Lets machine time pass by `ns`: sleeps in real time.
  void wait(int64_t ns);
  // Machine time from now on counted as if `ns` had passed since start: for
  // a machine put back to a state it kept, time with it.
  void setNow(int64_t ns);

  // Timer input clocks since the midnight before the machine started.
  uint64_t pitClocks();
  // Whole BIOS ticks since that midnight; the BIOS count is this modulo TICKS_PER_DAY.
  uint64_t ticksSinceStartMidnight() { return pitClocks() >> 16; }

  int64_t startTimeOfDayNanos() const { return startTimeOfDay_; }

 private:
  int64_t hostNow();

  Host& host_;
  TimeMode mode_;
  int64_t startTimeOfDay_;
  int64_t hostStart_;
  int64_t virtualNow_ = 0;
};

}  // namespace machine
