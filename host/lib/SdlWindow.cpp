#include "host/lib/SdlWindow.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "host/lib/Palette.h"
#include "host/lib/ScaledPicture.h"
#include "host/lib/Screenshot.h"
#include "host/lib/SdlKeys.h"
#include "host/lib/X11Errors.h"

namespace host {

namespace {

constexpr int W = machine::Screen::WIDTH, H = machine::Screen::HEIGHT;
// How often events are taken from the system between the machine's input polls.
constexpr int64_t PUMP_INTERVAL_NANOS = 4'000'000;
// How long a pause or a hold waits for an event before it looks at signals again.
constexpr int WAIT_SLICE_MS = 50;

int64_t realNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

const char* environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool isModifier(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR: return true;
    default: return false;
  }
}

// SDL's own log lines ("XDG_RUNTIME_DIR ..." and the like) are not for the
// terminal: what matters comes back through SDL_GetError.
void dropSdlLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

SdlWindow::SdlWindow(WindowSettings settings) : settings_(settings), fullscreen_(settings.fullscreen) {}

SdlWindow::~SdlWindow() {
  closeWindow();
  // Counted by SDL: another user of the video subsystem keeps it. A lost
  // display is left as it is: SDL would wait for it to answer for ever.
  if (videoStarted_ && !lost_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::fail(std::string message) {
  if (failure_.empty()) failure_ = std::move(message);
}

bool SdlWindow::startVideo() {
  if (videoStarted_) return true;
  // SIGINT and SIGTERM stay the host's Ctrl-Break; SDL would turn them into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is shown as it is, not through a GPU texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_LogSetOutputFunction(dropSdlLog, nullptr);
  const char* chosen = environment("SDL_VIDEODRIVER");
  const char* x11 = environment("DISPLAY");
  const char* wayland = environment("WAYLAND_DISPLAY");
  if (!chosen) {
    if (!x11 && !wayland) {
      fail("cannot open a window: no display found (set DISPLAY, or use --video=headless)");
      return false;
    }
    // Without WAYLAND_DISPLAY only X can be meant; asking Wayland anyway
    // makes its library print about XDG_RUNTIME_DIR on the terminal.
    if (!wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  auto unreachable = [&] {
    if (chosen) {
      fail(std::string("cannot open a window: ") + SDL_GetError());
    } else {
      fail(std::string("cannot connect to display ") + (x11 ? x11 : wayland));
    }
    return false;
  };
  // Ours before SDL opens the display too: SDL keeps the handler it finds and
  // puts it back before closing the display, where errors still pending come
  // in; with Xlib's default there, one printed and exited with status 1.
  if (!wayland) watchX11Errors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return unreachable();
  videoStarted_ = true;
  // SDL falls back to drivers that show nothing; a window nobody can see is
  // no window, unless the user asked for such a driver.
  std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) return unreachable();
  if (driver == "x11") watchX11Errors();
  return true;
}

bool SdlWindow::openWindow() {
  if (window_) return true;
  if (openFailed_ || closed_ || lost_) return false;
  auto failed = [this] {
    fail(std::string("cannot open a window: ") + SDL_GetError());
    openFailed_ = true;
    closeWindow();
    return false;
  };
  if (!startVideo()) {
    openFailed_ = true;
    return false;
  }
  SDL_Rect usable{0, 0, W, H};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int fits = fittingScale(usable.w, usable.h);
  windowScale_ = settings_.scale > 0 ? settings_.scale : fits;
  if (windowScale_ > fits) {
    std::fprintf(stderr, "play: --scale=%d does not fit the %dx%d screen; the window is at scale %d\n", windowScale_,
                 usable.w, usable.h, fits);
    windowScale_ = fits;
  }
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(SDL_CreateWindow("play", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W * windowScale_,
                                 H * windowScale_, flags));
  if (!window_) return failed();
  SDL_SetWindowMinimumSize(window_.get(), W / 4, H / 4);
  if (!SDL_GetWindowSurface(window_.get())) return failed();
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_.get());
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    refreshNanos_ = 1'000'000'000 / mode.refresh_rate;
  // The programs draw their own pointer into display memory.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  updateTitle();
  redrawNeeded_ = true;
  return true;
}

void SdlWindow::closeWindow() {
  staging_.reset();
  // Destroying a window waits for the display to confirm: not one that is gone.
  if (lost_ || x11ConnectionLost())
    (void)window_.release();
  else
    window_.reset();
  shown_ = false;
}

void SdlWindow::checkDisplay() {
  if (lost_) return;
  // A broken connection is reported where it breaks (X11Errors): here it only stops all drawing.
  if (x11ConnectionLost()) lost_ = true;
  if (auto error = takeX11Error()) {
    lost_ = true;
    fail("lost the display: " + *error);
  }
}

void SdlWindow::service(const machine::Screen& screen, bool pumpNow) {
  screen_ = &screen;
  checkDisplay();
  if (closed_ || lost_) return;
  bool graphics = screen.graphics();
  if (graphics && !shown_) {
    if (!openWindow()) return;
    SDL_ShowWindow(window_.get());
    shown_ = true;
    redrawNeeded_ = true;
  } else if (!graphics && shown_) {
    SDL_HideWindow(window_.get());
    shown_ = false;
  }
  if (!window_) return;
  int64_t now = realNanos();
  if (pumpNow || now >= nextPump_) {
    nextPump_ = now + PUMP_INTERVAL_NANOS;
    pumpEvents();
    checkDisplay();
    if (!window_ || lost_) return;  // closed
  }
  if (shown_ && (redrawNeeded_ || now - lastCheck_ >= refreshNanos_)) {
    lastCheck_ = now;
    renderIfChanged();
  }
  if (paused_) waitWhilePaused();
}

void SdlWindow::deliverEvents(machine::InputSink& sink) {
  while (!pending_.empty()) {
    sink.deliver(pending_.front());
    pending_.pop_front();
  }
}

bool SdlWindow::takeClose() {
  if (!closed_ || closeTaken_) return false;
  closeTaken_ = true;
  return true;
}

bool SdlWindow::takeCtrlBreak() {
  bool was = ctrlBreak_;
  ctrlBreak_ = false;
  return was;
}

void SdlWindow::pumpEvents() {
  SDL_Event event;
  while (window_ && SDL_PollEvent(&event)) handle(event);
}

void SdlWindow::waitWhilePaused() {
  int64_t since = realNanos();
  while (paused_ && window_ && !lost_) {
    if (interrupted()) {  // the break ends the pause: the clean-up must not wait for the user
      togglePause();
      break;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WAIT_SLICE_MS)) {
      handle(event);
      pumpEvents();
    }
    checkDisplay();
    if (shown_ && redrawNeeded_ && !lost_) renderIfChanged();
  }
  pausedNanos_ += realNanos() - since;
}

void SdlWindow::holdUntilDismissed() {
  while (shown_ && window_ && !lost_ && !interrupted()) {
    if (redrawNeeded_) renderIfChanged();
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, WAIT_SLICE_MS)) {
      checkDisplay();
      continue;
    }
    switch (event.type) {
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        bool hostOnly =
            (key.mod & KMOD_ALT) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER || key.sym == SDLK_s);
        if (hostOnly) {
          hostKey(key, event.key.repeat);
        } else if (!isModifier(key.sym)) {
          return;
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_QUIT: return;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        handle(event);
        break;
      default: break;
    }
    checkDisplay();
  }
}

bool SdlWindow::hostKey(const SDL_Keysym& key, bool repeat) {
  bool alt = key.mod & KMOD_ALT, ctrl = key.mod & KMOD_CTRL;
  if (key.sym == SDLK_PAUSE && ctrl) {  // Ctrl-Break, as on the PC's keyboard
    ctrlBreak_ = true;
    return true;
  }
  if (key.sym == SDLK_PAUSE || (alt && key.sym == SDLK_p)) {
    if (!repeat) togglePause();
    return true;
  }
  if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
    if (!repeat) toggleFullscreen();
    return true;
  }
  if (alt && key.sym == SDLK_s) {
    if (!repeat) saveScreenshot();
    return true;
  }
  return false;
}

void SdlWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // A user's close comes as a window event first, which takes the window
      // away. A quit while it is open on Wayland is SDL giving up on a lost
      // compositor connection.
      if (window_ && std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "wayland") {
        lost_ = true;
        fail("lost the display: the Wayland connection is broken");
        break;
      }
      closed_ = true;
      pending_.push_back({machine::InputEvent::Kind::Close});
      closeWindow();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        pending_.push_back({machine::InputEvent::Kind::Close});
        closeWindow();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        redrawNeeded_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      // The text SDL makes of a host key (the "p" of Alt+P) follows its key press.
      swallowText_ = hostKey(event.key.keysym, event.key.repeat);
      if (swallowText_) break;
      if (paused_) break;  // a frozen program takes no keys
      if (auto k = consoleKeyFor(event.key.keysym)) pending_.push_back(*k);
      break;
    }
    case SDL_TEXTINPUT:
      if (paused_ || std::exchange(swallowText_, false)) break;
      for (const machine::InputEvent& k : consoleCharactersFor(event.text.text)) pending_.push_back(k);
      break;
    case SDL_MOUSEMOTION:
      if (!paused_) queueMouse(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint8_t bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        buttons_ |= bit;
      else
        buttons_ &= uint8_t(~bit);
      if (!paused_) queueMouse(event.button.x, event.button.y);
      break;
    }
    default: break;
  }
}

void SdlWindow::queueMouse(int windowX, int windowY) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  ScreenPoint p = screenPointAt(placement(ww, wh), windowX, windowY);
  machine::InputEvent e;
  e.kind = machine::InputEvent::Kind::Mouse;
  e.x = int16_t(p.x);
  e.y = int16_t(p.y);
  e.buttons = buttons_;
  // Moves between two polls collapse into the last; a button change never does.
  if (!pending_.empty() && pending_.back().kind == machine::InputEvent::Kind::Mouse &&
      pending_.back().buttons == e.buttons)
    pending_.back() = e;
  else
    pending_.push_back(e);
}

PictureRect SdlWindow::placement(int width, int height) const {
  return settings_.smooth ? fitPicture(width, height) : placePicture(width, height, 0);
}

void SdlWindow::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  redrawNeeded_ = true;
}

void SdlWindow::togglePause() {
  paused_ = !paused_;
  updateTitle();
}

void SdlWindow::saveScreenshot() {
  if (!screen_) return;
  ScreenshotResult saved = host::saveScreenshot(*screen_);
  if (saved.error.empty())
    std::fprintf(stderr, "play: saved %s\n", saved.name.c_str());
  else
    std::fprintf(stderr, "play: %s\n", saved.error.c_str());
}

void SdlWindow::setPlaying(std::string_view name) {
  if (name == playing_) return;
  playing_ = std::string(name);
  updateTitle();
}

void SdlWindow::updateTitle() {
  if (!window_ || lost_) return;
  std::string title = "play";
  if (!playing_.empty()) title += " - " + playing_;
  if (paused_) title += " [paused]";
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

void SdlWindow::renderIfChanged() {
  if (!screen_ || lost_) return;
  const uint8_t* pixels = screen_->pixels();
  const uint8_t* dac = screen_->dac();
  size_t frameBytes = size_t(W) * H;
  bool same = !redrawNeeded_ && shownPixels_.size() == frameBytes &&
              std::memcmp(shownPixels_.data(), pixels, frameBytes) == 0 &&
              std::memcmp(shownDac_.data(), dac, shownDac_.size()) == 0;
  if (same) return;
  shownPixels_.assign(pixels, pixels + frameBytes);
  std::memcpy(shownDac_.data(), dac, shownDac_.size());
  redrawNeeded_ = false;

  // The window's surface is remade by SDL when the window changes size.
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) return;
  SDL_Surface* target = surface;
  if (surface->format->BytesPerPixel != 4) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h)
      staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!staging_) return;
    target = staging_.get();
  }
  std::array<uint8_t, 768> rgb = expandDac(dac);
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = SDL_MapRGB(target->format, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);

  PictureRect picture = placement(target->w, target->h);
  bool covered = picture.x <= 0 && picture.y <= 0 && picture.x + picture.width >= target->w &&
                 picture.y + picture.height >= target->h;
  if (!covered) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  PixelTarget out{static_cast<uint32_t*>(target->pixels), target->w, target->h, size_t(target->pitch) / 4};
  if (picture.scale > 0)
    drawScaled(pixels, colours, picture, out);
  else
    drawSmooth(pixels, colours, picture, out);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_.get());
  ++renders_;
}

}  // namespace host
