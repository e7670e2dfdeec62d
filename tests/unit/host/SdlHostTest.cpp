// The window host on SDL's dummy video driver: no display is needed, the
// picture is read back from the renderer and events are pushed into SDL's queue.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/lib/InputScript.h"
#include "host/lib/SdlHost.h"
#include "machine/Machine.h"
#include "host/lib/Signals.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScreen.h"

namespace {

using machine::BreakKind;
using machine::InputEvent;
using testing_support::TestScreen;

// Keeps the events in the order they were delivered, which several tests rely on.
struct Collect : machine::InputSink {
  void deliver(const InputEvent& e) override { events.push_back(e); }
  std::vector<InputEvent> events;
};

// SDL reads the driver name when its video part starts, so the variable has to be set before a
// host opens its window. The recorder and the screen are members and so outlive the hosts that the
// test bodies make.
struct SdlHostTest : ::testing::Test {
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

  // The mode is set before presenting because a text screen opens no window. On a fresh host this
  // call makes the first render, which the render counts below build on.
  void showGraphics(host::SdlHost& host) {
    screen.setGraphics(true);
    screen.fillPattern(3);
    host.present(screen);
  }
  // The dummy driver's display is 1024x768: a larger window is one the user made so.
  void resize(host::SdlHost& host, int width, int height) {
    ASSERT_NE(host.window(), nullptr);
    SDL_SetWindowSize(host.window(), width, height);
    // The poll lets the host take in the new size and redraw. It also drops input already queued,
    // so call this before pushing events a test wants to see.
    Collect ignored;
    host.pollInput(ignored, 0);
  }

  // SDL copies the event into its queue, so the caller may change its own and push it again. A
  // result of 1 means it was queued; 0 means a filter dropped it.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void pushKey(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }

  host::Recorder recorder;
  TestScreen screen;
};

TEST_F(SdlHostTest, NoWindowWhileTheScreenIsText) {
  host::SdlHost host(recorder, {2, false});
  host.present(screen);
  host.present(screen);
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_EQ(host.pendingBreak(), BreakKind::None);
  EXPECT_EQ(recorder.failure(), "");
}

TEST_F(SdlHostTest, AWaitOnTheTextScreenNobodyCanAnswerIsToldOnce) {
  const std::string told =
      "play: the player waits for a choice on its text screen, which the window does not show, so no key or "
      "click reaches it (Ctrl-C ends the run)\n";
  // The message needs both a text screen and no scripted input left. The first row waits twice and
  // still expects the text once.
  struct Case {
    const char* name;
    bool graphics;
    // An event that is far from due still counts as an answer to come, so the last row stays
    // silent.
    const char* input;  // scripted input still to come
    int waits;
    std::string err;
  } cases[] = {
      {"text screen", false, "", 2, told},
      {"graphics: the window takes the choice", true, "", 1, ""},
      {"scripted input can answer it", false, "at 99999 key q", 1, ""},
  };
  for (const Case& c : cases) {
    auto events = host::parseInputScript(c.input, "--input-text item", ';');
    ASSERT_EQ(events.error, "");
    // A fresh recorder and host for each row keep a message already told in one row from silencing
    // the next.
    host::Recorder with(events.events);
    host::SdlHost host(with, {1, false});
    screen.setGraphics(c.graphics);
    testing::internal::CaptureStderr();
    for (int i = 0; i < c.waits; ++i) host.mark(machine::MarkEvent::Wait, "", screen);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.name;
    EXPECT_EQ(host.pendingBreak(), BreakKind::None) << c.name;  // the run goes on
  }
}

TEST_F(SdlHostTest, GraphicsShowThePictureThroughTheDacAtTheLargestWholeScaleThatFits) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  ASSERT_NE(host.window(), nullptr) << recorder.failure();
  EXPECT_TRUE(host.windowShown());
  EXPECT_EQ(host.renders(), 1u);
  // 1280x960 is exactly twice the screen, so there are no bars and each screen pixel covers a 2x2
  // square.
  resize(host, 1280, 960);
  int w = 0, h = 0;
  SDL_GetWindowSize(host.window(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  // One render came from the first present and one from the resize.
  EXPECT_EQ(host.renders(), 2u);

  SDL_Surface* shown = SDL_GetWindowSurface(host.window());
  ASSERT_NE(shown, nullptr) << SDL_GetError();
  ASSERT_EQ(shown->w, 1280);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The pitch is in bytes and the index in 32-bit pixels, hence the division by 4 and the
      // check on BytesPerPixel before the loop.
      uint32_t value = static_cast<const uint32_t*>(shown->pixels)[size_t(y) * (shown->pitch / 4) + x];
      uint8_t r, g, b;
      SDL_GetRGB(value, shown->format, &r, &g, &b);
      const uint8_t* dac = screen.dac() + 3 * screen.pixel(x / 2, y / 2);
      // Widens a six-bit DAC level to eight bits by repeating its top bits at the bottom: 63
      // becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130. A shift alone would leave white at
      // 252.
      auto up = [](uint8_t v) { return uint8_t((v << 2) | (v >> 4)); };
      ASSERT_EQ(r, up(dac[0])) << x << "," << y;
      ASSERT_EQ(g, up(dac[1])) << x << "," << y;
      ASSERT_EQ(b, up(dac[2])) << x << "," << y;
    }
  }
}

TEST_F(SdlHostTest, TheMachinesInputPollsAndFrameEventsShowTheScreen) {
  host::SdlHost host(recorder, {1, false});
  machine::Machine pc(host, machine::MachineConfig{});
  pc.pollInput();
  EXPECT_EQ(host.window(), nullptr);  // text mode
  pc.vga.setGraphics(true);
  // No frame has been marked here, so the input poll by itself must bring the screen to the host.
  pc.pollInput();
  EXPECT_TRUE(host.windowShown()) << recorder.failure();

  host::Recorder otherRecorder;
  host::SdlHost other(otherRecorder, {1, false});
  screen.setGraphics(true);
  // The other way in: a frame event carries the screen with it and draws without an input poll.
  other.mark(machine::MarkEvent::Frame, "A.FLC 1", screen);
  EXPECT_TRUE(other.windowShown());
  EXPECT_EQ(other.renders(), 1u);
}

TEST_F(SdlHostTest, DrawsAtMostOncePerRefreshAndOnlyWhatChanged) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  auto drawn = std::chrono::steady_clock::now();
  ASSERT_EQ(host.renders(), 1u);
  // Flipping all the bits gives a different index whatever the pattern put there, so the picture
  // has surely changed.
  screen.pixel(5, 5) ^= 0xFF;
  host.present(screen);  // within the same refresh period: drawn later
  // (A loaded machine may have let the period pass already.)
  if (std::chrono::steady_clock::now() - drawn < std::chrono::milliseconds(10)) {
    EXPECT_EQ(host.renders(), 1u);
  }
  // 40 ms is longer than a refresh at 60 Hz, about 17 ms, so the held-back picture is due by the
  // next call.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  host.pendingBreak();  // any call from the machine lets a due picture out
  EXPECT_EQ(host.renders(), 2u);
  // With the period over, the rate limit can't be the reason for the missing render; only the
  // unchanged picture can.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  host.present(screen);  // nothing changed
  EXPECT_EQ(host.renders(), 2u);
  // Entry 7 is the green level of colour 2, as each colour takes three entries. No pixel changes.
  screen.allDac()[7] ^= 1;  // a palette change alone is a change
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  host.present(screen);
  EXPECT_EQ(host.renders(), 3u);
}

TEST_F(SdlHostTest, TextModeHidesTheWindowAndGraphicsShowItAgain) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  ASSERT_TRUE(host.windowShown());
  screen.setGraphics(false);
  host.present(screen);
  EXPECT_FALSE(host.windowShown());
  // The window is hidden, not destroyed, so its handle still works here. SDL's own flag is checked
  // beside the host's answer, so the two can't drift apart.
  EXPECT_TRUE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_HIDDEN);
  screen.setGraphics(true);
  host.present(screen);
  EXPECT_TRUE(host.windowShown());
  EXPECT_FALSE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_HIDDEN);
}

TEST_F(SdlHostTest, KeysAndTheMouseReachTheMachineAsTheConsoleAndDriverGiveThem) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  resize(host, 1280, 960);
  // Keys without a character come from the key event, with code 0 and a scan code. Printable ones
  // come from SDL's text event, which is why "5" is pushed as text.
  pushKey(SDLK_PAGEUP);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "5");
  push(text);
  pushKey(SDLK_ESCAPE);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 101;
  motion.motion.y = 51;
  push(motion);
  // Six events are pushed and five arrive, because two moves with nothing between them become one
  // with the later position.
  motion.motion.x = 201;  // a later move replaces it
  push(motion);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 201;
  click.button.y = 51;
  push(click);

  Collect got;
  host.pollInput(got, 0);
  ASSERT_EQ(got.events.size(), 5u);
  EXPECT_EQ(got.events[0].ascii, 0);
  EXPECT_EQ(got.events[0].scan, 0x49);
  EXPECT_EQ(got.events[1].ascii, '5');
  EXPECT_EQ(got.events[2].ascii, 0x1B);
  EXPECT_EQ(got.events[3].kind, InputEvent::Kind::Mouse);
  // At scale 2 the window point 201,51 is screen pixel 100,25, both halves rounded down.
  EXPECT_EQ(got.events[3].x, 100);
  EXPECT_EQ(got.events[3].y, 25);
  // The move keeps its own event with no button down, so the program sees the pointer arrive
  // before the press.
  EXPECT_EQ(got.events[3].buttons, 0);
  EXPECT_EQ(got.events[4].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(got.events[4].buttons, 1);
}

TEST_F(SdlHostTest, AltEnterTogglesFullScreenAndIsNoKeyForTheProgram) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  ASSERT_NE(host.window(), nullptr);
  Collect got;
  pushKey(SDLK_RETURN, KMOD_LALT);
  host.pollInput(got, 0);
  EXPECT_TRUE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  // The keypad's Enter and the right Alt work too, and Num Lock being on must not spoil the match.
  pushKey(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM);
  host.pollInput(got, 0);
  // This SDL flag is made of two bits, so a zero result shows that both are gone.
  EXPECT_FALSE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(got.events.empty());
}

TEST_F(SdlHostTest, ScriptedInputComesAfterTheWindowsOwn) {
  // Time 0 is already due at the first poll, so both keys arrive in the same poll and their order
  // can be compared.
  auto script = host::parseInputScript("at 0 key 7", "--input-text item", ';');
  host::Recorder scripted(script.events);
  host::SdlHost host(scripted, {1, false});
  showGraphics(host);
  pushKey(SDLK_HOME);
  Collect got;
  host.pollInput(got, 0);
  ASSERT_EQ(got.events.size(), 2u);
  EXPECT_EQ(got.events[0].scan, 0x47);
  EXPECT_EQ(got.events[1].ascii, '7');
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheRunOnce) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  ASSERT_NE(host.window(), nullptr);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // SDL window events name their window by id, so the id must be taken while the window is still
  // open.
  close.window.windowID = SDL_GetWindowID(host.window());
  push(close);
  Collect got;
  host.pollInput(got, 0);
  ASSERT_EQ(got.events.size(), 1u);
  EXPECT_EQ(got.events[0].kind, InputEvent::Kind::Close);
  EXPECT_EQ(host.window(), nullptr);
  // Reading the break also clears it; the second read gives None, so the run is not ended twice.
  EXPECT_EQ(host.pendingBreak(), BreakKind::WindowClosed);
  EXPECT_EQ(host.pendingBreak(), BreakKind::None);
  host.present(screen);  // the program's clean-up may still draw: the window stays closed
  EXPECT_EQ(host.window(), nullptr);
  // Closing the window is a normal way to finish, so the program's own status of 1 turns into 0.
  EXPECT_EQ(host::exitStatusFor(1, BreakKind::WindowClosed), 0);
}

TEST_F(SdlHostTest, CtrlBreakInTheWindowIsTheInterruptBreak) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  Collect got;
  // With Ctrl held, Pause is a break and does not hold the machine as it does alone. The program
  // gets no key from it.
  pushKey(SDLK_PAUSE, KMOD_LCTRL);
  host.pollInput(got, 0);
  EXPECT_EQ(host.pendingBreak(), BreakKind::Interrupt);
  EXPECT_EQ(host.pendingBreak(), BreakKind::None);
  EXPECT_TRUE(got.events.empty());
}

TEST_F(SdlHostTest, AWindowThatCannotOpenIsAHostFailure) {
  // Replaces the fixture's driver before the host opens its window; TearDown removes the variable
  // again.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  EXPECT_EQ(host.window(), nullptr);
  // A search that may match only at position 0 is a test for the prefix. The size check below then
  // asks for a reason after it, whose wording is left to SDL.
  EXPECT_EQ(recorder.failure().rfind("cannot open a window: ", 0), 0u) << recorder.failure();
  EXPECT_GT(recorder.failure().size(), std::string("cannot open a window: ").size());
  EXPECT_EQ(host.pendingBreak(), BreakKind::HostFailure);
  EXPECT_EQ(host.pendingBreak(), BreakKind::None);
}

TEST_F(SdlHostTest, TheTitleNamesTheFileAsTheProgramNamedIt) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  EXPECT_STREQ(SDL_GetWindowTitle(host.window()), "play");
  // The mark's text is a path, a space and a frame number. The title keeps neither the directories
  // nor the number.
  host.mark(machine::MarkEvent::Frame, "D:\\FILMS\\INTRO.FLC 7", screen);
  EXPECT_STREQ(SDL_GetWindowTitle(host.window()), "play - INTRO.FLC");
  // A drive letter may stand before the name without a backslash, so the colon has to end the path
  // part as well.
  EXPECT_EQ(host::playingFileName("C:MENU.BT 1"), "MENU.BT");
  EXPECT_EQ(host::playingFileName("a.flc 12"), "a.flc");
}

TEST_F(SdlHostTest, PauseStopsMachineTimeUntilPressedAgainAndTakesNoKeys) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  host.mark(machine::MarkEvent::Frame, "A.FLC 1", screen);
  // The second Pause comes from elsewhere while the machine is held.
  std::string titleWhilePaused;
  // pollInput does not return while the machine is paused, so the Pause that ends it has to come
  // from another thread. Without it this test would hang.
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_PAUSE;
    SDL_PushEvent(&e);
  });
  int64_t machineBefore = host.monotonicNanos();
  auto realBefore = std::chrono::steady_clock::now();
  pushKey(SDLK_PAUSE);
  pushKey(SDLK_ESCAPE);  // typed while paused: not the program's
  Collect got;
  host.pollInput(got, 0);
  user.join();
  auto realSpent = std::chrono::steady_clock::now() - realBefore;
  int64_t machineSpent = host.monotonicNanos() - machineBefore;
  EXPECT_GE(realSpent, std::chrono::milliseconds(200));
  // The limit is 50 ms in nanoseconds, well under the 200 ms the pause takes, so machine time must
  // leave the pause out.
  EXPECT_LT(machineSpent, 50'000'000);
  EXPECT_TRUE(got.events.empty());
  EXPECT_FALSE(host.display().paused());
  EXPECT_STREQ(SDL_GetWindowTitle(host.window()), "play - A.FLC");
}

TEST_F(SdlHostTest, APauseShowsInTheTitleAndASignalEndsIt) {
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  // Raised before the poll, so no second thread is needed: the pause starts and finds the signal
  // waiting. If a pause ignored signals, the poll would not return.
  host::raiseBreakForTest(BreakKind::Terminate);
  pushKey(SDLK_p, KMOD_LALT);
  Collect got;
  host.pollInput(got, 0);  // paused, and at once ended by the signal
  // The pause ends because of the signal but does not use it up; the run still has to see it.
  EXPECT_EQ(host.pendingBreak(), BreakKind::Terminate);
  EXPECT_FALSE(host.display().paused());
}

TEST_F(SdlHostTest, AltWithALetterIsTheHostsAndAltSSavesTheScreenAsTheDumpDoes) {
  testing_support::TempDir tmp;
  // Saved screens go to the current directory, which the whole process shares, so the old one is
  // kept to return to.
  std::string before = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());
  // The first name is already taken, so the save must move on to play-0002.png and leave this one
  // alone.
  std::ofstream("play-0001.png") << "someone's";
  host::SdlHost host(recorder, {1, false});
  showGraphics(host);
  pushKey(SDLK_s, KMOD_LALT);
  // A keyboard may send the letter's text after the key event. For a host key that text has to be
  // dropped too, or the program would receive an "s".
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "s");
  push(text);
  Collect got;
  pushKey(SDLK_a, KMOD_RALT);  // not a host key: its text is the program's
  std::strcpy(text.text.text, "@");
  push(text);
  host.pollInput(got, 0);
  ASSERT_EQ(got.events.size(), 1u);
  EXPECT_EQ(got.events[0].ascii, '@');
  auto saved = testing_support::readPng(tmp.path() + "/play-0002.png");
  std::filesystem::current_path(before);
  ASSERT_EQ(saved.error, "");
  // The file holds the screen's own colour indexes, not the scaled window picture.
  EXPECT_EQ(saved.pixels, screen.allPixels());
  // Entry 15 is the red level of colour 5, widened from six bits to eight as on the display.
  EXPECT_EQ(saved.palette[3 * 5], uint8_t((screen.allDac()[15] << 2) | (screen.allDac()[15] >> 4)));
}

TEST_F(SdlHostTest, TheLastPictureIsHeldUntilAKeyOrAClick) {
  for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_MOUSEBUTTONDOWN)}) {
    host::Recorder r;
    host::SdlHost host(r, {1, false});
    showGraphics(host);
    SDL_Event shift{};
    shift.type = SDL_KEYDOWN;
    shift.key.keysym.sym = SDLK_LSHIFT;  // a modifier alone does not end it
    push(shift);
    SDL_Event e{};
    // SDL_Event is a union, and the type decides whether the key fields or the button fields below
    // are read.
    e.type = type;
    e.key.keysym.sym = SDLK_SPACE;
    e.button.button = SDL_BUTTON_LEFT;
    // Whether the hold outlasted the shift: it may end only once the press is sent.
    std::atomic<bool> sent{false};
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Set before the push: a hold ended by this press finds it true, while one ended early by
      // the shift key would find it false.
      sent = true;
      SDL_PushEvent(&e);
    });
    EXPECT_EQ(host.holdLastPicture(), BreakKind::None);
    EXPECT_TRUE(sent);
    user.join();
    // The hold only waits; closing the window is left to the host's destructor.
    EXPECT_NE(host.window(), nullptr);
  }
  {
    host::Recorder r;
    host::SdlHost host(r, {1, false});
    showGraphics(host);
    host::raiseBreakForTest(BreakKind::Interrupt);
    EXPECT_EQ(host.holdLastPicture(), BreakKind::Interrupt);  // Ctrl-C ends the wait too
  }
  host::SdlHost text(recorder, {1, false});
  screen.setGraphics(false);
  text.present(screen);
  // No event is queued and no thread will send one, so a hold that waited here would never end.
  text.holdLastPicture();  // nothing shown: nothing to hold
}

TEST_F(SdlHostTest, SmoothScalingFillsTheWindowAtAnyScale) {
  // The third option turns smooth scaling on, so the picture may take a fractional size.
  host::SdlHost host(recorder, {1, false, true});
  showGraphics(host);
  screen.fillPattern(0);  // one colour: the blend of equal pixels is that colour
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) screen.pixel(x, y) = 9;
  host.present(screen);
  resize(host, 1000, 700);
  // Fetched after the resize because SDL makes a window's earlier surface invalid when its size
  // changes.
  SDL_Surface* shown = SDL_GetWindowSurface(host.window());
  ASSERT_EQ(shown->w, 1000);
  auto at = [&](int x, int y) {
    uint8_t r, g, b;
    SDL_GetRGB(static_cast<const uint32_t*>(shown->pixels)[size_t(y) * (shown->pitch / 4) + x], shown->format, &r, &g,
               &b);
    return std::array<uint8_t, 3>{r, g, b};
  };
  // Colour 9 starts at entry 3 * 9 = 27.
  const uint8_t* dac = screen.dac() + 27;
  auto up = [](uint8_t v) { return uint8_t((v << 2) | (v >> 4)); };
  std::array<uint8_t, 3> colour{up(dac[0]), up(dac[1]), up(dac[2])};
  // 933x700 centred: black bars of 33 and 34 columns.
  EXPECT_EQ(at(34, 0), colour);
  // The last picture column is 33 + 932 = 965. The bars are columns 0 to 32 and 966 to 999, so 32
  // and 967 below must be black.
  EXPECT_EQ(at(965, 699), colour);
  EXPECT_EQ(at(32, 350), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(at(967, 350), (std::array<uint8_t, 3>{0, 0, 0}));
}

}  // namespace
