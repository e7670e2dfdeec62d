// The mouse driver's function 3, the one the programs use.
#include "machine/Dos.h"
#include "machine/Machine.h"

namespace machine {

namespace {
// Two readings closer than this are a polling loop: real time sleeps a
// little instead of spinning, as for the clock.
constexpr int64_t POLL_GAP_NANOS = 400'000;
constexpr int64_t POLL_SLEEP_NANOS = 180'000;
constexpr uint16_t GET_STATUS = 3;
}  // namespace

Dos::MouseStatus Dos::mouseStatus() {
  m_.checkBreak();
  if (m_.clock.mode() == TimeMode::Real) {
    int64_t now = m_.clock.now();
    if (lastMouseRead_ >= 0 && now - lastMouseRead_ < POLL_GAP_NANOS) m_.host.sleepNanos(POLL_SLEEP_NANOS);
    lastMouseRead_ = m_.clock.now();
  }
  m_.pollInput();
  m_.checkBreak();
  return MouseStatus{m_.mouse.reportButtons(), m_.mouse.x(), m_.mouse.y()};
}

void Dos::mouseCall(Registers& r) {
  if (r.AX != GET_STATUS) return;
  MouseStatus s = mouseStatus();
  r.BX = s.buttons;
  r.CX = s.x;
  r.DX = s.y;
}

}  // namespace machine
