#pragma once
// Real-mode addresses: a segment, a far pointer (offset then segment, as the
// machine stores it) and the linear address they name.
#include <cstdint>

namespace machine {

using Seg = uint16_t;

constexpr uint32_t linearOf(Seg seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

struct FarPtr {
  uint16_t off = 0;
  Seg seg = 0;
  constexpr uint32_t linear() const { return linearOf(seg, off); }
  constexpr bool isNull() const { return off == 0 && seg == 0; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

}  // namespace machine
