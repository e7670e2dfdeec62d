#pragma once
// The x86 routine runner: machine code carried in data files runs in
// libx86emu over the machine's 1 MiB memory. Its memory accesses reach the
// machine's memory (and the display window at A000), its IN and OUT the
// port bus, and INT 21h, 10h and 33h the machine's DOS, video BIOS and mouse
// driver; any other interrupt goes through the interrupt table as on a PC.
// Nothing of the host is reachable from a routine.
//
// A run ends when the routine returns far to the address the caller gave,
// and otherwise at once: past its instruction budget, on a Ctrl-Break from
// the host, at a processor fault (invalid opcode, divide error, ...) or at
// HLT. The library itself would crash on a few hostile sequences (15 or more
// prefixes, AAM 0, IDIV of the most negative dividend by -1); a check before
// every instruction turns them into the faults a real processor raises.
//
// Native code: a far address can be given a C++ routine; when control
// reaches it the routine runs with the processor state and decides where
// execution goes on (it may start a nested run: the emulator's state is
// saved around it).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "machine/Memory.h"
#include "machine/Registers.h"

namespace machine {

class Machine;

// The processor as a routine sees it; `r.carry` and `r.zero` are the flags'
// CF and ZF.
struct CpuState {
  Registers r;
  uint16_t CS = 0, IP = 0, SS = 0, SP = 0;
  uint16_t FLAGS = 0x0202;

  void push(Memory& memory, uint16_t value) {
    SP = uint16_t(SP - 2);
    memory.write16(linearOf(SS, SP), value);
  }
  uint16_t pop(const Memory& memory) {
    uint16_t v = memory.read16(linearOf(SS, SP));
    SP = uint16_t(SP + 2);
    return v;
  }
  void farReturn(const Memory& memory) {
    IP = pop(memory);
    CS = pop(memory);
  }
};

enum class RunEnd {
  Returned,  // the far return to the caller's address
  Budget,    // ran past its instruction budget
  Break,     // the host asked for Ctrl-Break (taken and recorded by the machine)
  Fault,     // a processor fault; `fault` is its number
  Halted,    // HLT, or the library stopped for a reason of its own
  Ended,     // the program ended inside the run (DOS exit, a break in a service): rethrow `ended`
};

struct RunOutcome {
  RunEnd end = RunEnd::Returned;
  uint8_t fault = 0;
  FarPtr at;                  // where the routine was when the run ended
  std::exception_ptr ended;   // RunEnd::Ended only
  uint64_t instructions = 0;
};

// "invalid opcode", "divide error", ... for a fault number.
std::string FaultName(uint8_t fault);

class X86Runner {
 public:
  static constexpr uint64_t DEFAULT_BUDGET = 20'000'000;
  static constexpr uint8_t FAULT_DIVIDE = 0, FAULT_INVALID_OPCODE = 6, FAULT_GENERAL_PROTECTION = 13;

  explicit X86Runner(Machine& machine);
  ~X86Runner();
  X86Runner(const X86Runner&) = delete;
  X86Runner& operator=(const X86Runner&) = delete;

  using Native = std::function<void(CpuState&)>;
  void registerNative(FarPtr at, Native routine);
  void clearNatives();

  // Pushes `returnTo` as a far return address on the stack `state` gives
  // (SS:SP) and runs from `entry` until control reaches `returnTo`. `state`
  // comes back as the routine left it. Never throws: an ending of the
  // program inside the run comes back as RunEnd::Ended.
  RunOutcome farCall(FarPtr entry, FarPtr returnTo, CpuState& state) { return farCall(entry, returnTo, state, budget_); }
  RunOutcome farCall(FarPtr entry, FarPtr returnTo, CpuState& state, uint64_t budget);
  // The budget of a run when none is given (DEFAULT_BUDGET unless set).
  void setBudget(uint64_t instructions) { budget_ = instructions; }

  // A run is going on (the caller is inside a native or a service of it).
  bool running() const { return depth_ > 0; }
  // The stack pointer of the innermost run as it stands.
  uint16_t stackPointer() const;


 private:
  struct Frame;  // one run
  struct Emulator;
  friend struct Emulator;

  Machine& m_;
  std::unique_ptr<Emulator> emu_;
  std::unordered_map<uint32_t, Native> natives_;
  uint32_t nativeLow_ = 0xFFFFFFFF, nativeHigh_ = 0;
  Frame* frame_ = nullptr;
  int depth_ = 0;
  uint64_t budget_ = DEFAULT_BUDGET;
};

}  // namespace machine
