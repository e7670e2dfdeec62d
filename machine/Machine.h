#pragma once
// The PC the programs run on. Owns every device; programs reach it through
// the typed DOS and BIOS calls and the port bus, the real world through Host.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "machine/Clock.h"
#include "machine/Console.h"
#include "machine/Cpu.h"
#include "machine/Dos.h"
#include "machine/DosFiles.h"
#include "machine/DosMemory.h"
#include "machine/Ems.h"
#include "machine/Host.h"
#include "machine/Input.h"
#include "machine/IoBus.h"
#include "machine/Layout.h"
#include "machine/MachineConfig.h"
#include "machine/Memory.h"
#include "machine/Pit.h"
#include "machine/Process.h"
#include "machine/Registers.h"
#include "machine/Vga.h"
#include "machine/VideoBios.h"
#include "machine/X86Runner.h"
#include "machine/adapters/Adapter.h"

namespace machine {

// How the last program ended.
struct ProcessEnd {
  uint8_t status = 0;
  BreakKind breakKind = BreakKind::None;  // set when the host's Ctrl-Break ended it
  bool loadFailed = false;                // the program did not fit in conventional memory
};

// Not polymorphic, so that the many calls into it need no check of its
// dynamic type; what the host delivers reaches it through a sink of its own.
class Machine {
 public:
  Machine(Host& host, MachineConfig config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs a program: builds its environment and prefix (the command tail is at
  // most 126 characters), hands it all free memory as DOS does, calls `entry`
  // and comes back when the program ends, however it ends. A program whose
  // image does not fit is refused as DOS refuses it.
  ProcessEnd run(const std::string& programPath, const std::string& commandTail, uint16_t imageParagraphs,
                 const std::function<void(const Process&)>& entry);

  // Ends the running program if the host asks for Ctrl-Break. Called at every
  // service the program asks of DOS or the BIOS.
  void checkBreak();
  // Ends the running program as a Ctrl-Break of this kind (Ctrl-C typed at a
  // DOS key read).
  [[noreturn]] void breakNow(BreakKind kind);

  // Runs the running program's terminate handlers (its clean-up) where it
  // stands, without returning to the program: for a host that has to end
  // the process from a place the program's frames cannot be unwound
  // through (Xlib's handler of a broken connection, which may not return).
  // The caller exits the process afterwards. Does nothing when no program
  // runs or its termination has begun.
  void terminateInPlace(BreakKind kind);
  // Whether the host asks for Ctrl-Break now; the request is taken and
  // recorded as the way the program ends, but the caller ends it (after
  // saying why). False while no program runs or it is ending already.
  bool takeBreak();

  // Code of the programs that lives at a far address (a terminate handler):
  // when control reaches the address, the routine runs and gives the address
  // to continue at.
  void registerNative(FarPtr at, std::function<FarPtr()> routine);

  // Firmware routines at far addresses (a VESA window function). They belong
  // to the machine and outlive every process.
  void registerFarCall(FarPtr at, std::function<void(Registers&)> routine);
  // A far call to `at` with the registers; false when no routine lives there
  // (the call then changes nothing).
  bool farCall(FarPtr at, Registers& r);

  // Replaces the display adapter: its ports, ROM and BIOS functions, then the
  // power-on mode set to 80x25 text.
  void installAdapter(std::unique_ptr<Adapter> adapter);
  Adapter& adapter() { return *adapter_; }

  // Brings host input into the keyboard buffer and the mouse state.
  void pollInput();
  // A program busy without asking for input: the host sees it as waiting
  // (so a headless idle limit ends it) and may deliver a Ctrl-Break.
  void spin();
  // Passes a program event (a frame shown, a wait begun) to the host's recorder.
  void mark(MarkEvent event, std::string_view detail);

  Host& host;
  const MachineConfig config;
  Memory memory;
  Clock clock;
  IoBus io;
  Pit pit;
  CpuFlags cpu;
  DosMemory dosMemory;
  DosFiles files;
  Keyboard keyboard;
  Mouse mouse;
  Console console;
  Ems ems;  // behind INT 67h when emsKb > 0
  Dos dos;
  Vga vga;
  VideoBios videoBios;
  X86Runner runner;  // machine code carried in data files

  const Process& process() const { return process_; }
  bool windowClosed() const { return windowClosed_; }

 private:
  friend class Dos;
  struct Sink : InputSink {
    explicit Sink(Machine& machine) : m(machine) {}
    void deliver(const InputEvent& event) override { m.deliver(event); }
    Machine& m;
  };
  void deliver(const InputEvent& event);
  void installVectors();
  Process createProcess(const std::string& programPath, const std::string& commandTail);
  void releaseProcess();

  Sink sink_{*this};
  Process process_;
  std::unordered_map<uint32_t, std::function<FarPtr()>> natives_;
  std::unordered_map<uint32_t, std::function<void(Registers&)>> farCalls_;
  std::unique_ptr<Adapter> adapter_;
  BreakKind breakKind_ = BreakKind::None;
  bool running_ = false;
  bool terminating_ = false;
  bool windowClosed_ = false;
};

}  // namespace machine
