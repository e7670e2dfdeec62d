#pragma once
// Notices a headless run that waits for input that will never come: the
// machine time of input polls that found nothing, counted from the first
// such poll since the last sign of life (an input event, a dump event).
#include <cstdint>

namespace host {

class IdleLimit {
 public:
  explicit IdleLimit(int64_t limitNanos) : limit_(limitNanos) {}

  void reset() { since_ = -1; }
  // A poll found no input at `nowNanos`; true once the limit is reached.
  bool idle(int64_t nowNanos) {
    if (since_ < 0) since_ = nowNanos;
    return nowNanos - since_ >= limit_;
  }

 private:
  int64_t limit_;
  int64_t since_ = -1;
};

}  // namespace host
