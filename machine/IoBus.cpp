/*
 * Routes port reads and writes through a table with one device pointer per port, null where
 * nothing answers; writes to such ports are dropped.
 */
#include "machine/IoBus.h"

#include "machine/Clock.h"

namespace machine {

IoBus::IoBus(Clock* clock, int64_t readNanos)
    : clock_(clock), readNanos_(readNanos), devices_(std::make_unique<std::array<PortDevice*, 0x10000>>()) {
  devices_->fill(nullptr);
}

void IoBus::map(uint16_t first, uint16_t last, PortDevice* device) {
  // The counter is wider than a port: with last = FFFFh a 16-bit one would wrap to 0 and loop
  // forever.
  for (uint32_t p = first; p <= last; ++p) (*devices_)[p] = device;
}

void IoBus::unmap(uint16_t first, uint16_t last) { map(first, last, nullptr); }

uint8_t IoBus::in8(uint16_t port) {
  if (clock_) clock_->charge(readNanos_);
  PortDevice* d = (*devices_)[port];
  return d ? d->in(port) : 0xFF;
}

void IoBus::out8(uint16_t port, uint8_t value) {
  if (PortDevice* d = (*devices_)[port]) d->out(port, value);
}

void IoBus::outString(uint16_t port, std::span<const uint8_t> bytes) {
  if (PortDevice* d = (*devices_)[port]) d->outString(port, bytes);
}

void IoBus::out16(uint16_t port, uint16_t value) {
  out8(port, uint8_t(value));
  out8(uint16_t(port + 1), uint8_t(value >> 8));
}

}  // namespace machine
