#pragma once
// Xlib's errors as the window's own: by default Xlib prints and exits the
// process on an X error or a lost connection, skipping the program's
// clean-up. Installed once SDL has opened its X display.
#include <functional>
#include <optional>
#include <string>

namespace host {

// Takes over Xlib's error handlers (process-wide, as Xlib has them).
void watchX11Errors();
// The text of the first X error since the last call ("X error BadWindow ...").
std::optional<std::string> takeX11Error();
// The X connection broke: nothing more may be asked of the display.
bool x11ConnectionLost();

// What to do when the connection breaks. Xlib ends the process when its
// handler returns, so `ending` must not return: it runs the program's
// clean-up in place and exits. `message` reads "lost the display: ...".
// Without one, the message is printed and the process exits with 2.
void onLostDisplay(std::function<void(const std::string& message)> ending);

}  // namespace host
