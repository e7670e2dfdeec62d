/*
 * Ends a failed or cancelled run; by the time the process terminates, the caller's video mode is
 * back and the directive file is closed.
 */
#include "install/FatalExit.h"

#include <string>

#include "install/Messages.h"
#include "install/Screen.h"
#include "install/Texts.h"

namespace install {

void CloseDirectiveFile(Installer& in) {
  if (!in.DirectiveFile.open) return;
  in.machine.files.close(in.DirectiveFile.handle);
  in.DirectiveFile.open = false;
}

void FatalExit(Installer& in, ExitStatus status) {
  auto code = uint8_t(status);
  if (status != ExitStatus::Escape) {
    SetMessage(in, {TEXT_FATAL});
    ShowAlert(in);
  }
  // Setting a mode clears the screen, so the closing lines can only be written after it.
  SetVideoMode(in, in.StartMode);
  if (status != ExitStatus::Escape) {
    WriteStandardOutput(in, TEXT_TERMINATED);
    WriteStandardOutput(in, std::string(TEXT_ERROR_RETURN) + std::to_string(code) + TEXT_LINE_END);
  }
  CloseDirectiveFile(in);
  in.machine.dos.terminate(code);
}

}  // namespace install
