#pragma once
// Where this process stands on the host: the working directory and the
// executable, which the machine turns into the program's DOS paths.
#include <string>

namespace host {

// The working directory; "/" when it cannot be read.
std::string currentDirectory();
// The running executable's host path; empty when it cannot be read.
std::string executablePath();

}  // namespace host
