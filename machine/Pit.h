#pragma once
// Channel 0 of the 8253/8254 interval timer (ports 40h and 43h). Its output
// drives the BIOS clock tick, so the tick count is kept here too: the count of
// periods that have ended since midnight.
#include <cstdint>

#include "machine/IoBus.h"

namespace machine {

class Clock;

// Copyable: a machine put back to a kept state assigns the kept timer.
class Pit : public PortDevice {
 public:
  explicit Pit(Clock& clock);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  // Periods of channel 0 that have ended since the midnight before start-up.
  uint64_t ticksSinceStartMidnight();
  // What the counter holds now (0 stands for 65536).
  uint16_t currentCount();

  uint8_t mode() const { return mode_; }
  uint8_t access() const { return access_; }
  uint32_t reload() const { return reload_; }

 private:
  void load(uint32_t count);

  Clock* clock_;
  uint8_t mode_ = 3;    // the BIOS leaves the square-wave mode
  uint8_t access_ = 3;  // low byte then high byte
  uint32_t reload_ = 0x10000;
  uint64_t epoch_ = 0;     // timer clock at which the current count was loaded
  uint64_t tickBase_ = 0;  // periods ended before the epoch
  bool writeHigh_ = false, readHigh_ = false;
  uint8_t pendingLow_ = 0;
  bool latched_ = false;
  uint16_t latch_ = 0;
};

}  // namespace machine
