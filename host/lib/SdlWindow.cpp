#include "host/lib/SdlHost.h"

#include <cstdlib>
#include <string_view>

#include <cstring>
#include <string>

#include "host/lib/Palette.h"
#include "host/lib/ScaledPicture.h"
#include "host/lib/SdlKeys.h"

namespace host {

namespace {

constexpr int W = machine::Screen::WIDTH, H = machine::Screen::HEIGHT;
// How often events are taken from the system between the machine's input polls.
constexpr int64_t PUMP_INTERVAL_NANOS = 4'000'000;

}  // namespace

SdlHost::SdlHost(std::vector<ScriptedEvent> script, WindowSettings settings)
    : RecordingHost(std::move(script), std::nullopt), settings_(settings), fullscreen_(settings.fullscreen) {}

SdlHost::~SdlHost() {
  closeWindow();
  // Counted by SDL: another user of the video subsystem keeps it.
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlHost::openWindow() {
  if (window_) return true;
  if (openFailed_ || closed_) return false;
  // SIGINT and SIGTERM stay the host's Ctrl-Break; SDL would turn them into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is shown as it is, not through a GPU texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto failed = [this] {
    fail(std::string("cannot open a window: ") + SDL_GetError());
    openFailed_ = true;
    closeWindow();
    return false;
  };
  if (!videoStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failed();
    videoStarted_ = true;
  }
  // With no display SDL falls back to drivers that show nothing; a window
  // nobody can see is no window, unless the user asked for such a driver.
  std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetError("no display found (set DISPLAY, or use --video=headless)");
    return failed();
  }
  SDL_Rect usable{0, 0, W, H};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  windowScale_ = settings_.scale > 0 ? settings_.scale : fittingScale(usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_HIDDEN | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(SDL_CreateWindow("play", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W * windowScale_,
                                 H * windowScale_, flags));
  if (!window_) return failed();
  if (!SDL_GetWindowSurface(window_.get())) return failed();
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_.get());
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    refreshNanos_ = 1'000'000'000 / mode.refresh_rate;
  // The programs draw their own pointer into display memory.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  redrawNeeded_ = true;
  return true;
}

void SdlHost::closeWindow() {
  staging_.reset();
  window_.reset();
  shown_ = false;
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
  service(true);
  while (!pending_.empty()) {
    sink.deliver(pending_.front());
    pending_.pop_front();
  }
  RecordingHost::pollInput(sink, nowNanos);
}

machine::BreakKind SdlHost::pendingBreak() {
  service(false);
  if (closed_ && !closeBreakGiven_) {
    closeBreakGiven_ = true;
    return machine::BreakKind::WindowClosed;
  }
  if (ctrlBreak_) {
    ctrlBreak_ = false;
    return machine::BreakKind::Interrupt;
  }
  return RecordingHost::pendingBreak();
}

void SdlHost::idle(int64_t nowNanos) {
  service(false);
  RecordingHost::idle(nowNanos);
}

void SdlHost::mark(std::string_view event, std::string_view detail, const machine::Screen& screen) {
  present(screen);
  RecordingHost::mark(event, detail, screen);
}

void SdlHost::service(bool pumpNow) {
  if (!screen_ || closed_) return;
  bool graphics = screen_->graphics();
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
  int64_t now = monotonicNanos();
  if (pumpNow || now >= nextPump_) {
    nextPump_ = now + PUMP_INTERVAL_NANOS;
    pumpEvents();
    if (!window_) return;  // closed
  }
  if (shown_ && (redrawNeeded_ || now - lastCheck_ >= refreshNanos_)) {
    lastCheck_ = now;
    renderIfChanged();
  }
}

void SdlHost::pumpEvents() {
  SDL_Event event;
  while (window_ && SDL_PollEvent(&event)) handle(event);
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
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
      const SDL_Keysym& key = event.key.keysym;
      if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) {
        if (!event.key.repeat) toggleFullscreen();
        break;
      }
      if (key.sym == SDLK_PAUSE && (key.mod & KMOD_CTRL)) {  // Ctrl-Break, as on the PC's keyboard
        ctrlBreak_ = true;
        break;
      }
      if (auto k = consoleKeyFor(key)) pending_.push_back(*k);
      break;
    }
    case SDL_TEXTINPUT:
      for (const machine::InputEvent& k : consoleCharactersFor(event.text.text)) pending_.push_back(k);
      break;
    case SDL_MOUSEMOTION: queueMouse(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint8_t bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        buttons_ |= bit;
      else
        buttons_ &= uint8_t(~bit);
      queueMouse(event.button.x, event.button.y);
      break;
    }
    default: break;
  }
}

void SdlHost::queueMouse(int windowX, int windowY) {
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

PictureRect SdlHost::placement(int width, int height) const {
  return placePicture(width, height, fullscreen_ ? settings_.scale : windowScale_);
}

void SdlHost::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullscreen_) SDL_SetWindowSize(window_.get(), W * windowScale_, H * windowScale_);
  redrawNeeded_ = true;
}

void SdlHost::renderIfChanged() {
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
  drawScaled(pixels, colours, picture,
             {static_cast<uint32_t*>(target->pixels), target->w, target->h, size_t(target->pitch) / 4});
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_.get());
  ++renders_;
}

}  // namespace host
