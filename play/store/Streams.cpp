/*
 * Sends bytes to a handle in one system write, unbuffered, and reports failures.
 */
#include "play/store/Streams.h"

#include "play/core/Errors.h"
#include "play/core/Texts.h"

namespace play {

bool WriteDirect(Player& p, uint16_t handle, std::span<const uint8_t> bytes) {
  auto r = p.machine.files.write(handle, bytes);
  if (!DosCall(p, r.error)) return false;
  // DOS signals a full disk by a short count, without an error code.
  if (r.value != bytes.size()) return ReportError(p, TEXT_DISK_FULL);
  return true;
}

}  // namespace play
