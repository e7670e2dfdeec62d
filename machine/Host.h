#pragma once
// The one narrow interface through which the machine meets the real world.
#include <cstdint>
#include <span>
#include <string_view>

namespace machine {

class Screen;     // the picture the machine shows (machine/Screen.h)
class HostFiles;  // the host's file system (machine/HostFiles.h)

enum class OutputStream { Stdout = 1, Stderr = 2 };

// One input event from the host: a key as the DOS console gives it, a mouse
// state in screen pixels, or the user closing the window.
struct InputEvent {
  enum class Kind { Key, Mouse, Close } kind = Kind::Key;
  uint8_t ascii = 0;  // 0 means an extended key: scan follows
  uint8_t scan = 0;
  int16_t x = 0, y = 0;
  uint8_t buttons = 0;  // bit 0 left, bit 1 right
};

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void deliver(const InputEvent& event) = 0;
};

// What the host reports when it asks the machine to end the running program:
// a signal (Interrupt, Terminate), the window closed, the idle limit, a limit
// of the run (frames, duration), or a host failure (a dump that cannot be
// written, a lost display) that main reports once the program has cleaned up.
// Hangup and Quit are the terminal closing and its quit key: breaks like Interrupt.
enum class BreakKind { None, Interrupt, Terminate, WindowClosed, IdleLimit, RunLimit, HostFailure, Hangup, Quit };

// The events a recorder may dump: a frame played, a wait for a choice begun,
// the end of a run in a graphics mode.
enum class MarkEvent { Frame, Wait, Final };

// The event's word in a dump index.
constexpr std::string_view markEventName(MarkEvent event) {
  switch (event) {
    case MarkEvent::Frame: return "frame";
    case MarkEvent::Wait: return "wait";
    case MarkEvent::Final: return "final";
  }
  return "?";
}

class Host {
 public:
  virtual ~Host() = default;
  // Monotonic nanoseconds; only differences matter.
  virtual int64_t monotonicNanos() = 0;
  // Nanoseconds since local midnight, read once when the machine starts.
  virtual int64_t timeOfDayNanos() = 0;
  virtual void sleepNanos(int64_t ns) = 0;
  virtual void writeOutput(OutputStream stream, std::span<const uint8_t> bytes) = 0;
  // The files and directories that DOS drives map to.
  virtual HostFiles& files() = 0;
  // Called whenever what is on screen may have changed and at every input poll.
  virtual void present(const Screen& screen) = 0;
  // Delivers pending input events. `nowNanos` is machine time, for scripted input.
  virtual void pollInput(InputSink& sink, int64_t nowNanos) = 0;
  // A Ctrl-Break the host wants delivered (signal, closed window, idle limit).
  virtual BreakKind pendingBreak() = 0;
  // Told when the program polls for input and finds none: lets a headless host
  // notice a program waiting forever.
  virtual void idle(int64_t /*nowNanos*/) {}
  // Told at each event the recorder may dump.
  virtual void mark(MarkEvent /*event*/, std::string_view /*detail*/, const Screen& /*screen*/) {}
  // Told each time the program asks DOS for a key and waits for it (08h),
  // before the key is taken: a headless host records the screen the user
  // would be looking at.
  virtual void keyRead(const Screen& /*screen*/) {}
  // The console's bell (character 7 written to standard output).
  virtual void bell() {}
};

}  // namespace machine
