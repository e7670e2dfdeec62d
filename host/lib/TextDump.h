#pragma once
// The text screen as the headless installer records it: a line
// "=== read N mode M ===", 25 lines of 80 characters (code page 437 as
// UTF-8) and 25 lines of 80 attributes as two hex digits each.
#include <string>

#include "machine/Screen.h"

namespace host {

std::string textDump(const machine::Screen& screen, unsigned readNumber);

}  // namespace host
