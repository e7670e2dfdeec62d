#pragma once
// The worked directive file (tools::sampleDirective) and its source files.
#include <string>

#include "tests/support/InstallHarness.h"
#include "tools/lib/DirectiveWriter.h"

namespace install_tests {

inline void WriteWorkedSource(const testing_support::InstallHarness& h) {
  for (const tools::DiskFile& f : tools::sampleDisk()) h.sourceFile(f.name, f.bytes);
}

// Enter on the default, yes to create D:\GAME, yes to proceed.
inline constexpr char TO_COMMANDS[] = "\ryy";

}  // namespace install_tests
