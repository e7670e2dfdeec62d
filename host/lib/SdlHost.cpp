/*
 * Joins the machine, the window and the recorder. The sleep, present, poll, idle and break calls
 * all run service, which keeps the window up to date from the last presented screen and passes a
 * window failure to the recorder. That failure then comes back as a break through pendingBreak,
 * where the window, signals and the recorder are asked in turn.
 */
#include "host/lib/SdlHost.h"

#include <cstdio>
#include <string>
#include <utility>

#include "host/lib/DesktopLaunch.h"
#include "host/lib/Signals.h"

namespace host {

namespace {
constexpr const char* UNREACHABLE_WAIT =
    "play: the player waits for a choice on its text screen, which the window does not show, so no key or "
    "click reaches it (Ctrl-C ends the run)\n";
constexpr size_t ERROR_LINE_MAX = 2048;
}  // namespace

SdlHost::SdlHost(Recorder& recorder, WindowSettings settings) : display_(settings), recorder_(recorder) {
  // The window runs this check while it waits in a pause or a hold. The signal found is parked in
  // heldSignal_, because the window learns only that there is one. The lambda keeps this, so the
  // host must stay where it was built.
  display_.setInterruptCheck([this] {
    if (heldSignal_ == machine::BreakKind::None) heldSignal_ = takeSignalBreak();
    return heldSignal_ != machine::BreakKind::None;
  });
}

int64_t SdlHost::monotonicNanos() { return PosixHost::monotonicNanos() - display_.pausedNanos(); }

void SdlHost::service(bool pumpNow) {
  // Until the first present there is no screen to look at.
  if (!screen_) return;
  display_.service(*screen_, pumpNow);
  if (!display_.failure().empty()) recorder_.fail(display_.failure());
}

void SdlHost::sleepNanos(int64_t ns) {
  service(false);
  PosixHost::sleepNanos(ns);
}

void SdlHost::present(const machine::Screen& screen) {
  screen_ = &screen;
  service(false);
}

void SdlHost::pollInput(machine::InputSink& sink, int64_t nowNanos) {
  // A poll takes window events at once; the other callers leave that to the window's own interval.
  service(true);
  display_.deliverEvents(sink);
  recorder_.pollInput(sink, nowNanos);
}

void SdlHost::writeOutput(machine::OutputStream stream, std::span<const uint8_t> bytes) {
  PosixHost::writeOutput(stream, bytes);
  if (!errorsInABox_ || stream != machine::OutputStream::Stderr) return;
  // Text gathers until a write ends in a newline or the total reaches ERROR_LINE_MAX. Only the
  // last byte is tested, so a newline in the middle does not show the box.
  errorLine_.append(bytes.begin(), bytes.end());
  // A routine's text that never ends its line is shown in pieces.
  if (errorLine_.empty() || (errorLine_.back() != '\n' && errorLine_.size() < ERROR_LINE_MAX)) return;
  showErrorBox(errorLine_, display_.windowShown() ? display_.window() : nullptr);
  errorLine_.clear();
  if (!display_.windowShown()) closeAfterBox_ = true;
}

machine::BreakKind SdlHost::pendingBreak() {
  service(false);
  // The exchange clears the flag, so one box gives one break. Each return leaves the later sources
  // untouched for the next call.
  if (std::exchange(closeAfterBox_, false)) return machine::BreakKind::WindowClosed;
  if (display_.takeClose()) return machine::BreakKind::WindowClosed;
  if (display_.takeCtrlBreak()) return machine::BreakKind::Interrupt;
  if (heldSignal_ != machine::BreakKind::None) return std::exchange(heldSignal_, machine::BreakKind::None);
  machine::BreakKind signal = PosixHost::pendingBreak();
  return signal != machine::BreakKind::None ? signal : recorder_.pendingBreak();
}

void SdlHost::idle(int64_t nowNanos) {
  service(false);
  recorder_.idle(nowNanos);
}

void SdlHost::mark(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen) {
  if (event == machine::MarkEvent::Frame) display_.setPlaying(playingFileName(detail));
  // Must come before the test below: presenting may show or hide the window, and windowShown has
  // to match this screen. The exchange stands last there, so a wait that fails the other tests
  // does not use up the single message.
  present(screen);
  if (event == machine::MarkEvent::Wait && !display_.windowShown() && !recorder_.scriptedInputLeft() &&
      !std::exchange(unreachableWaitTold_, true)) {
    const std::string text = UNREACHABLE_WAIT;
    std::fputs(text.c_str(), stderr);
    if (errorsInABox_) {
      showErrorBox(text, nullptr);
      closeAfterBox_ = true;
    }
  }
  recorder_.mark(event, detail, screen);
}

machine::BreakKind SdlHost::holdLastPicture() {
  display_.holdUntilDismissed();
  // Still None when a key, a click or a close ended the hold.
  return std::exchange(heldSignal_, machine::BreakKind::None);
}

std::string_view playingFileName(std::string_view frameDetail) {
  // Cutting at the last space keeps spaces inside the path: "C:\MY FILMS\A.FLC 7" ends as A.FLC.
  // With no space, the whole text is kept. The result points into the caller's text and must not
  // outlive it.
  std::string_view name = frameDetail.substr(0, frameDetail.rfind(' '));
  size_t cut = name.find_last_of("\\:/");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace host
