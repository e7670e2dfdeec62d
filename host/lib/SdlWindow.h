#pragma once
// The display of a window run: the machine's screen as the real machine's
// monitor shows it, keys and mouse from the window, the host's own keys,
// and its close button. Single-threaded: every call comes from the machine.
//
// The window opens hidden at the first graphics screen and shows while the
// screen is in graphics mode; in text mode it is hidden, so the banner,
// usage and errors stay on the terminal. The picture is rendered at most
// once per display refresh and only when display memory or the DAC changed;
// between refreshes nothing is drawn. Drawing does not wait for the
// vertical blank, so that the machine's frame pacing is never held up by it,
// and it is done here into the window's own surface (scaled once, no GPU
// context), which keeps a window playback cheap on any display, Xvfb too.
//
// Host keys are combinations the console key map never gives the program:
// Pause or Alt+P pauses (service() then waits until it is pressed again),
// Alt+Enter toggles full screen, Alt+S saves the screen as play-NNNN.png.
#include <SDL.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/WindowLayout.h"
#include "machine/Host.h"
#include "machine/Screen.h"

namespace host {

struct WindowSettings {
  int scale = 0;  // 0: the largest that fits the display
  bool fullscreen = false;
  bool smooth = false;  // any scale that fits, filtered, instead of a whole one
};

class SdlWindow {
 public:
  explicit SdlWindow(WindowSettings settings);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Keeps the window in step with `screen` (which must stay alive until the
  // next call): shown or hidden with the mode, events taken from the system
  // when due (always when `pumpNow`), the picture redrawn when due. While
  // paused it returns only once the pause ends, the window closes or
  // `interrupted()` says a signal came.
  void service(const machine::Screen& screen, bool pumpNow);
  // Keys and mouse for the program since the last call.
  void deliverEvents(machine::InputSink& sink);
  // The user closed the window (once), pressed Ctrl+Break (once).
  bool takeClose();
  bool takeCtrlBreak();

  // The window could not be opened or the display went away: the text for
  // "play: ...", empty while all is well.
  const std::string& failure() const { return failure_; }

  // The file being played, as the program named it, for the title.
  void setPlaying(std::string_view name);
  // Nanoseconds spent paused so far, by the real clock.
  int64_t pausedNanos() const { return pausedNanos_; }
  bool paused() const { return paused_; }

  // Keeps the last picture shown until a key, a click, a close or a signal;
  // returns at once when the window is not shown.
  void holdUntilDismissed();

  // Asks whether a signal is waiting; a pause or a hold ends on it.
  void setInterruptCheck(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }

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
  bool startVideo();
  void closeWindow();
  void fail(std::string message);
  void pumpEvents();
  void waitWhilePaused();
  void handle(const SDL_Event& event);
  // A host key: true when the key was one (and has been acted on).
  bool hostKey(const SDL_Keysym& key, bool repeat);
  void queueMouse(int windowX, int windowY);
  void renderIfChanged();
  void toggleFullscreen();
  void togglePause();
  void saveScreenshot();
  void updateTitle();
  void checkDisplay();
  bool interrupted() const { return interrupted_ && interrupted_(); }
  // Where the picture is in a window surface of this size.
  PictureRect placement(int width, int height) const;

  WindowSettings settings_;
  const machine::Screen* screen_ = nullptr;
  std::function<bool()> interrupted_;
  std::string failure_;

  bool videoStarted_ = false, openFailed_ = false, lost_ = false;
  bool closed_ = false, closeTaken_ = false;
  bool ctrlBreak_ = false;
  bool shown_ = false, fullscreen_ = false;
  bool paused_ = false;
  int64_t pausedNanos_ = 0;
  int windowScale_ = 1;
  std::string playing_;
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
  bool swallowText_ = false;  // the next text event belongs to a host key
};

}  // namespace host
