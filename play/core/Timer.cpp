#include "play/core/Timer.h"

#include <algorithm>

#include "machine/Machine.h"

namespace play {

namespace {
constexpr uint16_t TIMER_CONTROL = 0x43;
constexpr uint16_t TIMER_CHANNEL0 = 0x40;
constexpr uint8_t CHANNEL0_RATE_GENERATOR = 0x34;  // channel 0, low then high byte, mode 2, binary
constexpr uint8_t LATCH_CHANNEL0 = 0x00;
// Readings can run backwards by up to a tick; a day's wrap is far larger.
constexpr uint32_t BACKWARD_SLACK = 4 * 256;
}  // namespace

void SetUpTimer(Player& p) {
  p.machine.io.out8(TIMER_CONTROL, CHANNEL0_RATE_GENERATOR);
  p.machine.io.out8(TIMER_CHANNEL0, 0);
  p.machine.io.out8(TIMER_CHANNEL0, 0);
}

uint32_t ReadTime(Player& p) {
  bool midnight;  // the wait logic copes with the wrap itself
  uint32_t ticks = p.machine.dos.readTicks(midnight);
  p.machine.io.out8(TIMER_CONTROL, LATCH_CHANNEL0);
  p.machine.io.in8(TIMER_CHANNEL0);
  uint8_t high = p.machine.io.in8(TIMER_CHANNEL0);
  uint32_t fraction = (256u - high) & 0xFFu;
  return ((ticks & 0xFFFFFFu) << 8) + fraction;
}

void WaitTimeUnits(Player& p, uint32_t units) {
  // One TimeUnit is 256 timer clocks of 1,193,181.67 Hz: 214.55 microseconds.
  uint64_t microseconds = uint64_t(units) * 256 * 12'000'000 / 14'318'180;
  p.machine.dos.biosWait(uint32_t(std::min<uint64_t>(microseconds, 0xFFFFFFFFu)));
}

uint32_t TimeSince(uint32_t start, uint32_t now) {
  if (now >= start) return now - start;
  if (start - now <= BACKWARD_SLACK) return 0;
  return now + (TIME_UNITS_PER_DAY - start);
}

}  // namespace play
