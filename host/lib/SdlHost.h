#pragma once
// The host of a window run: the real machine's clock and console, the
// window that shows the screen and takes keys and mouse, and the recorder
// the run uses (scripted input, the dump, a host failure).
//
// Machine time stops while the window is paused: the clock the machine reads
// leaves the paused time out.
#include <string>
#include <vector>

#include "host/lib/PosixHost.h"
#include "host/lib/Recorder.h"
#include "host/lib/SdlWindow.h"

namespace host {

class SdlHost : public PosixHost {
 public:
  SdlHost(Recorder& recorder, WindowSettings settings);

  // --desktop: nobody watches standard error, so each error line the
  // program writes is shown in a message box as well; one written while the
  // window is hidden (text mode, where nobody can answer the program) ends
  // the run once dismissed, as closing the window does.
  void showErrorsInABox() { errorsInABox_ = true; }
  void writeOutput(machine::OutputStream stream, std::span<const uint8_t> bytes) override;

  int64_t monotonicNanos() override;
  void sleepNanos(int64_t ns) override;
  // The screen is kept and looked at again until the next present: it must
  // stay alive as long as the machine runs.
  void present(const machine::Screen& screen) override;
  // The window's own keys and mouse first, then scripted input.
  void pollInput(machine::InputSink& sink, int64_t nowNanos) override;
  // The window closed (WindowClosed), Ctrl+Break in the window (as SIGINT),
  // a signal, then what the recorder asks for. A window that could not be
  // opened or a lost display is a host failure.
  machine::BreakKind pendingBreak() override;
  void idle(int64_t nowNanos) override;
  // A frame is on the screen before its wait begins: it is presented too,
  // and names the file in the title. A wait for a choice begun on the text
  // screen, which the window does not show and so takes no keys or clicks
  // for, is told once on standard error (in a box with --desktop, whose
  // dismissal ends the run), unless scripted input is still to come.
  void mark(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen) override;

  // -g: the run ended in graphics mode; the last picture stays until
  // dismissed. Gives the signal that ended the wait, None when the user did.
  machine::BreakKind holdLastPicture();

  SdlWindow& display() { return display_; }
  SDL_Window* window() const { return display_.window(); }
  bool windowShown() const { return display_.windowShown(); }
  uint64_t renders() const { return display_.renders(); }

 private:
  void service(bool pumpNow);

  SdlWindow display_;
  Recorder& recorder_;
  const machine::Screen* screen_ = nullptr;
  // A signal that ended a pause, kept for the next pendingBreak.
  machine::BreakKind heldSignal_ = machine::BreakKind::None;
  bool errorsInABox_ = false;
  std::string errorLine_;       // an error line until its end is written
  bool closeAfterBox_ = false;  // the next pendingBreak ends the run
  bool unreachableWaitTold_ = false;
};

// The file name in a frame event's detail ("C:\FILMS\INTRO.FLC 7" gives INTRO.FLC).
std::string_view playingFileName(std::string_view frameDetail);

}  // namespace host
