/*
 * Replaces Xlib's two process-wide handlers with ones that report through shared state. An
 * ordinary error is kept as text until takeX11Error collects it; a broken connection sets a flag,
 * runs the registered ending and ends the process.
 */
#include "host/lib/X11Errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace host {

namespace {

// Xlib's handlers are plain functions with no user data: the state is the process's.
std::optional<std::string> firstError;
bool connectionLost = false;
std::function<void(const std::string&)> lostDisplayEnding;

int onError(Display* display, XErrorEvent* event) {
  // Later errors are dropped until the kept text is taken.
  if (!firstError) {
    char text[256] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    firstError = std::string("X error ") + text;
  }
  return 0;
}

int onIoError(Display* display) {
  // Set before the ending runs, so that its clean-up can already see the display is gone.
  connectionLost = true;
  const char* name = DisplayString(display);
  std::string message =
      std::string("lost the display: the connection to ") + (name ? name : "the X server") + " is broken";
  if (lostDisplayEnding) lostDisplayEnding(message);
  std::fprintf(stderr, "play: %s\n", message.c_str());
  // _exit does not flush the stdio buffers as exit would.
  std::fflush(nullptr);
  _exit(2);
}

}  // namespace

void watchX11Errors() {
  XSetErrorHandler(onError);
  XSetIOErrorHandler(onIoError);
}

std::optional<std::string> takeX11Error() {
  std::optional<std::string> error;
  error.swap(firstError);
  return error;
}

bool x11ConnectionLost() { return connectionLost; }

void onLostDisplay(std::function<void(const std::string&)> ending) { lostDisplayEnding = std::move(ending); }

}  // namespace host
