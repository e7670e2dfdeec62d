#pragma once
// The window of a play run: the machine's screen as the real machine's
// monitor shows it, keys and mouse from the window, and its close button
// ending the run. Single-threaded: every call comes from the machine.
//
// The window opens hidden at the first graphics screen and shows while the
// screen is in graphics mode; in text mode it is hidden, so the banner,
// usage and errors stay on the terminal. The picture is rendered at most
// once per display refresh and only when display memory or the DAC changed;
// between refreshes nothing is drawn. Drawing does not wait for the
// vertical blank, so that the machine's frame pacing is never held up by it,
// and it is done here into the window's own surface (scaled once, no GPU
// context), which keeps a window playback cheap on any display, Xvfb too.
#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "host/lib/RecordingHost.h"
#include "host/lib/WindowLayout.h"

namespace host {

struct WindowSettings {
  int scale = 0;  // 0: the largest that fits the display
  bool fullscreen = false;
};

class SdlHost : public RecordingHost {
 public:
  SdlHost(std::vector<ScriptedEvent> script, WindowSettings settings);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void sleepNanos(int64_t ns) override;
  // The screen is kept and looked at again until the next present: it must
  // stay alive as long as the machine runs.
  void present(const machine::Screen& screen) override;
  void pollInput(machine::InputSink& sink, int64_t nowNanos) override;
  // A window that could not be opened ends the run as a host failure
  // ("cannot open a window: ..."); one the user closed, as WindowClosed;
  // Ctrl+Break in the window as SIGINT does.
  machine::BreakKind pendingBreak() override;
  void idle(int64_t nowNanos) override;
  // A frame is on the screen before its wait begins: it is presented too.
  void mark(std::string_view event, std::string_view detail, const machine::Screen& screen) override;

  // The window, once a graphics screen opened it; null before, and after a close.
  SDL_Window* window() const { return window_.get(); }
  bool windowShown() const { return shown_; }
  // Pictures drawn so far.
  uint64_t renders() const { return renders_; }

 private:
  struct SdlDelete {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };

  bool openWindow();
  void closeWindow();
  // Keeps the window in step with the screen: shown or hidden with the
  // mode, events taken from the system, the picture redrawn when due.
  void service(bool pumpNow);
  void pumpEvents();
  void handle(const SDL_Event& event);
  void queueMouse(int windowX, int windowY);
  void renderIfChanged();
  void toggleFullscreen();
  // Where the picture is in a window surface of this size.
  PictureRect placement(int width, int height) const;

  WindowSettings settings_;
  const machine::Screen* screen_ = nullptr;

  bool videoStarted_ = false, openFailed_ = false;
  bool closed_ = false, closeBreakGiven_ = false;
  bool ctrlBreak_ = false;
  bool shown_ = false, fullscreen_ = false;
  int windowScale_ = 1;
  std::unique_ptr<SDL_Window, SdlDelete> window_;
  // Where the picture is drawn when the window's surface is not 32-bit.
  std::unique_ptr<SDL_Surface, SdlDelete> staging_;

  int64_t refreshNanos_ = 1'000'000'000 / 60;
  int64_t lastCheck_ = 0, nextPump_ = 0;  // when the picture was last compared and drawn if changed
  bool redrawNeeded_ = true;              // the window lost what it showed
  std::vector<uint8_t> shownPixels_;
  std::array<uint8_t, 768> shownDac_{};
  uint64_t renders_ = 0;

  std::deque<machine::InputEvent> pending_;
  uint8_t buttons_ = 0;
};

}  // namespace host
