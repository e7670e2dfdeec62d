#pragma once
// ":COPY" and ":RENAME": files from the source drive into the destination.
#include <string_view>

#include "install/Installer.h"

namespace install {

// Reads the count line and the name lines after it and copies each file;
// `rename` reads a target name after each source name.
void CopyFiles(Installer& in, bool rename);
// One file, asking first when the target exists.
void CopyOneFile(Installer& in, const Line& source, const Line& target);

// The target of a name from the directive file: DestPath, "\" and the name.
Line TargetPath(const Installer& in, std::string_view name);
// A target the run could not finish: closed and removed, so that nothing
// half-written looks installed; then the alert (`text` and `named`) and the
// end of the run with `status`.
[[noreturn]] void AbandonTarget(Installer& in, uint16_t handle, const Line& target, const char* text,
                                const Line& named, ExitStatus status);

}  // namespace install
