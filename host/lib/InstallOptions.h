#pragma once
// What the installer's host options mean beyond their parsing (Options.h):
// the bytes of --keys, the drives of --drive and --free, the UI to use.
#include <string>
#include <string_view>

#include "host/lib/Options.h"
#include "machine/DosFiles.h"

namespace host {

struct DecodedKeys {
  std::string bytes;
  std::string error;  // empty when the text is good
};
// --keys: bytes, with \r \e \b \t \0 \xNN and \\ standing for CR, ESC,
// backspace, tab, 0 (an extended key's first byte), any byte, a backslash.
DecodedKeys decodeKeys(std::string_view text);

// --drive maps (each directory must exist) and --free figures onto the
// machine's drives, each letter at most once per option. An error text,
// empty when all were applied.
std::string applyDrives(const Options& options, machine::DosFiles& files);

// --screens is written from the start, before the installer reads its
// directive file: naming that file (INSTALL.DAT in `workingDir`, in any case)
// would empty it. An error text, empty when `screens` is another file.
std::string refuseScreensOverDirectives(const std::string& screens, const std::string& workingDir);

struct UiChoice {
  bool terminal = false;
  std::string error;
};
// The terminal when asked for, or by default when standard input and output
// are terminals and no headless option was given.
UiChoice chooseUi(const Options& options, bool stdinIsTerminal, bool stdoutIsTerminal);

}  // namespace host
