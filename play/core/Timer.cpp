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

namespace {

// The 256ths of the tick that channel 0's latched count has gone through.
// The count falls from 65536 (read as 0) to 1: a high byte of 0 is either
// the tick's start (count 0) or its last 256th (1 to 255).
uint32_t LatchedFraction(Player& p) {
  p.machine.io.out8(TIMER_CONTROL, LATCH_CHANNEL0);
  uint8_t low = p.machine.io.in8(TIMER_CHANNEL0);
  uint8_t high = p.machine.io.in8(TIMER_CHANNEL0);
  if (high == 0) return low == 0 ? 0 : 255;
  return 256u - high;
}

}  // namespace

uint32_t ReadTime(Player& p) {
  bool midnight;  // the wait logic copes with the wrap itself
  uint32_t ticks = p.machine.dos.readTicks(midnight);
  uint32_t fraction = LatchedFraction(p);
  // A tick between the service call and the latch would pair the old count
  // with a fraction of the new tick: read the count again (from the BIOS
  // data area, no second call) and latch again when it moved. Ticks are
  // 55 ms apart, so the second reading is consistent.
  uint32_t again = p.machine.dos.biosDataTicks();
  if (again != ticks) {
    ticks = again;
    fraction = LatchedFraction(p);
  }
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
