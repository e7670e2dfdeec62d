/*
 * Works out the counter and the tick count from the elapsed timer clocks whenever they are asked
 * for, so nothing has to run between calls. Port writes set the access and mode, and a completed
 * count starts a new period through load(). Reads take the latched value if there is one, else the
 * live counter.
 */
#include "machine/Pit.h"

#include "machine/Clock.h"

namespace machine {

namespace {
constexpr uint16_t DATA_PORT = 0x40;
constexpr uint16_t CONTROL_PORT = 0x43;
}  // namespace

Pit::Pit(Clock& clock) : clock_(&clock) {}

uint64_t Pit::ticksSinceStartMidnight() { return tickBase_ + (clock_->pitClocks() - epoch_) / reload_; }

uint16_t Pit::currentCount() {
  // With a reload of 65536, phase 1000 gives 63536 in the square-wave modes and 64536 in the
  // others.
  uint64_t phase = (clock_->pitClocks() - epoch_) % reload_;
  uint64_t count;
  if (mode_ == 3 || mode_ == 7)
    // Square wave: the counter falls by two, twice per period.
    count = reload_ - ((2 * phase) % reload_);
  else
    count = reload_ - phase;
  return uint16_t(count);  // 65536 reads as 0
}

void Pit::load(uint32_t count) {
  uint64_t now = clock_->pitClocks();
  // Banks the finished periods at the old length before reload_ changes; otherwise past time would
  // be counted again at the new length. A part period is dropped.
  tickBase_ = tickBase_ + (now - epoch_) / reload_;
  epoch_ = now;
  reload_ = count == 0 ? 0x10000 : count;
}

uint8_t Pit::in(uint16_t port) {
  if (port != DATA_PORT) return 0xFF;  // channels 1 and 2 are not modelled
  uint16_t value = latched_ ? latch_ : currentCount();
  uint8_t result;
  switch (access_) {
    case 1: result = uint8_t(value); latched_ = false; break;
    case 2: result = uint8_t(value >> 8); latched_ = false; break;
    default:
      result = readHigh_ ? uint8_t(value >> 8) : uint8_t(value);
      if (readHigh_) latched_ = false;
      readHigh_ = !readHigh_;
      break;
  }
  return result;
}

void Pit::out(uint16_t port, uint8_t value) {
  if (port == CONTROL_PORT) {
    if ((value >> 6) != 0) return;  // only channel 0 is modelled
    uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch command
      // A second latch command before the first value is read out keeps the first value.
      if (!latched_) {
        latch_ = currentCount();
        latched_ = true;
        readHigh_ = false;
      }
      return;
    }
    access_ = access;
    mode_ = (value >> 1) & 7;
    writeHigh_ = readHigh_ = latched_ = false;
    return;
  }
  if (port != DATA_PORT) return;
  switch (access_) {
    case 1: load(value); break;
    case 2: load(uint32_t(value) << 8); break;
    default:
      if (!writeHigh_) {
        pendingLow_ = value;
        writeHigh_ = true;
      } else {
        // The count takes effect only with the high byte: 34h then 12h loads 1234h.
        writeHigh_ = false;
        load(pendingLow_ | (uint32_t(value) << 8));
      }
      break;
  }
}

}  // namespace machine
