#pragma once
// The directive file, INSTALL.DAT: opened once, read strictly forward a line
// at a time.
#include <string_view>

#include "install/Installer.h"

namespace install {

// Opens the file in the current directory; false when it cannot be opened.
bool OpenDirectiveFile(Installer& in);
// The next line into the DirectiveLine, without its line end and trailing
// spaces. Returns only when a line was read: nothing left to read ends the
// run with status 2, a last line without its line end with status 3.
void ReadDirective(Installer& in);
// Reads up to a line that is exactly `keyword`, then its value line, which
// is left in the DirectiveLine.
void FindKeyword(Installer& in, std::string_view keyword);
// The two header lines: the publisher's line and the author's.
void CheckHeader(Installer& in);

// Lines are read as the C runtime's fgets with an 80-byte buffer does.
inline constexpr size_t LINE_READ_LIMIT = 79;

}  // namespace install
