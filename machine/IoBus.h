#pragma once
// The processor's port space. An unhandled read gives FFh, as an open bus does.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "machine/Clock.h"

namespace machine {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
  // A string output to one port: out() with each byte in turn. A device
  // may take the bytes without a dispatch each.
  virtual void outString(uint16_t port, std::span<const uint8_t> bytes) {
    for (uint8_t value : bytes) out(port, value);
  }
};

class IoBus {
 public:
  // Each read charges `readNanos` to the clock (virtual time only).
  explicit IoBus(Clock* clock = nullptr, int64_t readNanos = Clock::PORT_READ_COST);
  // Routes ports first..last to the device; a later mapping replaces an earlier one.
  void map(uint16_t first, uint16_t last, PortDevice* device);
  void unmap(uint16_t first, uint16_t last);

  uint8_t in8(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  // A word write reaches the port and the next one, low byte first.
  void out16(uint16_t port, uint16_t value);
  // REP OUTSB: the bytes to one port, in order.
  void outString(uint16_t port, std::span<const uint8_t> bytes);

 private:
  Clock* clock_;
  int64_t readNanos_;
  std::unique_ptr<std::array<PortDevice*, 0x10000>> devices_;
};

}  // namespace machine
