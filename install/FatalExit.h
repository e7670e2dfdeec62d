#pragma once
// The one way the installer ends on an error.
#include "install/Installer.h"

namespace install {

// ESC (27): the caller's mode back, nothing shown. Any other status: the
// "Fatal Error" alert, the caller's mode back, the closing lines on
// standard output with the status, and the end of the process.
[[noreturn]] void FatalExit(Installer& in, ExitStatus status);

// Closes the directive file if it is open.
void CloseDirectiveFile(Installer& in);

}  // namespace install
