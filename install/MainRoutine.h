#pragma once
// The installer from start to exit.
#include "install/Installer.h"
#include "machine/Machine.h"

namespace install {

// The image the installer asks DOS for, in paragraphs.
inline constexpr uint16_t IMAGE_PARAGRAPHS = 0x1000;

// Start screen, header check, preamble, destination, confirmation,
// commands, closing message, exit. Ends the process.
[[noreturn]] void MainRoutine(Installer& in);

// Everything between the system starting the process and its end.
[[noreturn]] void ProcessEntry(machine::Machine& machine, const machine::Process& process);

}  // namespace install
