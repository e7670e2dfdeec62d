/*
 * Clamps host mouse positions to 640x480 and latches new presses until they are reported.
 */
#include "machine/Input.h"

#include <algorithm>

namespace machine {

void Mouse::moveTo(int x, int y, uint8_t buttons) {
  x_ = uint16_t(std::clamp(x, 0, 639));
  y_ = uint16_t(std::clamp(y, 0, 479));
  uint16_t now = buttons & 3;
  unreportedPresses_ |= now & ~buttons_;
  buttons_ = now;
}

}  // namespace machine
