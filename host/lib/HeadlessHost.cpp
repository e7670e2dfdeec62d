/*
 * Lets a signal's break win; the recorder is asked only when none is pending.
 */
#include "host/lib/HeadlessHost.h"

namespace host {

machine::BreakKind HeadlessHost::pendingBreak() {
  machine::BreakKind signal = PosixHost::pendingBreak();
  return signal != machine::BreakKind::None ? signal : recorder_.pendingBreak();
}

}  // namespace host
