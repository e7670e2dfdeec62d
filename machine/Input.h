#pragma once
// The keyboard buffer and the mouse driver's state, filled from host events.
#include <cstdint>
#include <deque>

#include "machine/Host.h"

namespace machine {

class Keyboard {
 public:
  // A key as the BIOS buffers it: ASCII code, or 0 and a scan code.
  struct Key {
    uint8_t ascii;
    uint8_t scan;
  };
  void push(Key key) {
    if (keys_.size() < CAPACITY) keys_.push_back(key);  // a full BIOS buffer drops the key
  }
  bool empty() const { return keys_.empty(); }
  Key pop() {
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void clear() { keys_.clear(); }

  static constexpr size_t CAPACITY = 15;

 private:
  std::deque<Key> keys_;
};

class Mouse {
 public:
  void moveTo(int x, int y, uint8_t buttons);
  // Function 3: x in 0..639, y in 0..239 (the driver counts half rows in this mode).
  uint16_t x() const { return x_; }
  uint16_t y() const { return uint16_t(y_ / 2); }
  uint16_t buttons() const { return buttons_; }
  // What function 3 reports: the buttons down, and any pressed since the
  // last report even if already released, so that a click whose press and
  // release reach the machine together (a touchpad tap) is still seen once.
  uint16_t reportButtons() {
    uint16_t reported = buttons_ | unreportedPresses_;
    unreportedPresses_ = 0;
    return reported;
  }

 private:
  uint16_t x_ = 320, y_ = 240, buttons_ = 0, unreportedPresses_ = 0;
};

}  // namespace machine
