#pragma once
// `flick script build SRC.txt -o OUT.FLC` and `flick script dump IN.FLC`.
#include <string>
#include <vector>

namespace tools {

inline constexpr char SCRIPT_USAGE[] =
    "       flick script build SRC.txt -o OUT.FLC   assemble a menu script from its text\n"
    "       flick script dump IN.FLC               print a script file as that text\n";

// `args` from "script" on; returns the exit status (0, or 2 with a line on
// standard error).
int scriptCommand(const std::vector<std::string>& args);

}  // namespace tools
