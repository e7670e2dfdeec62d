#include "machine/IoBus.h"

#include <algorithm>
#include <cstdlib>

#include "machine/Clock.h"

namespace machine {

IoBus::IoBus(Clock* clock, int64_t readNanos)
    : clock_(clock), readNanos_(readNanos), deviceOf_(std::make_unique<std::array<uint8_t, 0x10000>>()) {
  deviceOf_->fill(0);
}

uint8_t IoBus::numberOf(PortDevice* device) {
  if (!device) return 0;
  auto known = std::find(devices_.begin(), devices_.end(), device);
  if (known != devices_.end()) return uint8_t(known - devices_.begin());
  // A number no port uses any more is given again.
  for (size_t n = 1; n < devices_.size(); ++n) {
    if (std::find(deviceOf_->begin(), deviceOf_->end(), uint8_t(n)) == deviceOf_->end()) {
      devices_[n] = device;
      return uint8_t(n);
    }
  }
  if (devices_.size() > 0xFF) std::abort();  // more devices than a machine has: a wiring bug
  devices_.push_back(device);
  return uint8_t(devices_.size() - 1);
}

void IoBus::map(uint16_t first, uint16_t last, PortDevice* device) {
  uint8_t n = numberOf(device);
  std::fill(deviceOf_->begin() + first, deviceOf_->begin() + last + 1, n);
}

void IoBus::unmap(uint16_t first, uint16_t last) { map(first, last, nullptr); }

uint8_t IoBus::in8(uint16_t port) {
  if (clock_) clock_->charge(readNanos_);
  PortDevice* d = devices_[(*deviceOf_)[port]];
  return d ? d->in(port) : 0xFF;
}

void IoBus::out8(uint16_t port, uint8_t value) {
  if (PortDevice* d = devices_[(*deviceOf_)[port]]) d->out(port, value);
}

void IoBus::outString(uint16_t port, std::span<const uint8_t> bytes) {
  if (PortDevice* d = devices_[(*deviceOf_)[port]]) d->outString(port, bytes);
}

void IoBus::out16(uint16_t port, uint16_t value) {
  out8(port, uint8_t(value));
  out8(uint16_t(port + 1), uint8_t(value >> 8));
}

}  // namespace machine
