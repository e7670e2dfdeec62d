/*
 * Keeps machine time in nanoseconds since the start, taken from the host's clock or a virtual
 * counter, and converts it to timer clocks.
 */
#include "machine/Clock.h"

#include "machine/Host.h"

namespace machine {

Clock::Clock(Host& host, TimeMode mode, int64_t startTimeOfDayNanos)
    : host_(host), mode_(mode), startTimeOfDay_(startTimeOfDayNanos), hostStart_(host.monotonicNanos()) {}

int64_t Clock::hostNow() { return host_.monotonicNanos() - hostStart_; }

void Clock::wait(int64_t ns) {
  if (ns <= 0) return;
  if (mode_ == TimeMode::Virtual)
    virtualNow_ += ns;
  else
    host_.sleepNanos(ns);
}

void Clock::setNow(int64_t ns) {
  // Real time cannot be set, so the starting point is moved instead.
  if (mode_ == TimeMode::Virtual)
    virtualNow_ = ns;
  else
    hostStart_ = host_.monotonicNanos() - ns;
}

uint64_t Clock::pitClocks() {
  // In 64 bits the product below would overflow about 21 minutes after midnight.
  unsigned __int128 ns = static_cast<unsigned __int128>(startTimeOfDay_ + now());
  return static_cast<uint64_t>(ns * PIT_HZ_NUM / (PIT_HZ_DEN * 1'000'000'000ull));
}

}  // namespace machine
