#include "machine/X86Runner.h"

#include <x86emu.h>

#include <cstring>

#include "machine/Machine.h"
#include "machine/X86Guard.h"

namespace machine {

namespace {

constexpr uint32_t WINDOW_START = 0xA0000, WINDOW_END = 0xB0000;
// How often a run asks the host whether Ctrl-Break was pressed.
constexpr uint64_t BREAK_POLL_INSTRUCTIONS = 4096;
// A native followed by a native followed by ... is a loop of our own making.
constexpr int MOST_NATIVE_HOPS = 64;

constexpr uint8_t INT_VIDEO = 0x10, INT_DOS = 0x21, INT_MOUSE = 0x33;

}  // namespace

std::string FaultName(uint8_t fault) {
  switch (fault) {
    case X86Runner::FAULT_DIVIDE: return "divide error";
    case X86Runner::FAULT_INVALID_OPCODE: return "invalid opcode";
    case X86Runner::FAULT_GENERAL_PROTECTION: return "general protection fault";
    default: {
      static const char HEX[] = "0123456789ABCDEF";
      return std::string("processor fault ") + HEX[fault >> 4] + HEX[fault & 15] + "h";
    }
  }
}

struct X86Runner::Frame {
  FarPtr returnTo;
  uint64_t budget = 0, count = 0;
  bool returned = false, budgetSpent = false, breakTaken = false, faulted = false;
  uint8_t fault = 0;
  std::exception_ptr ended;
};

struct X86Runner::Emulator {
  explicit Emulator(X86Runner& runner) : emu(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)) {
    emu->_private = &runner;
    x86emu_set_memio_handler(emu, &Emulator::memio);
    x86emu_set_intr_handler(emu, &Emulator::interrupt);
    x86emu_set_code_handler(emu, &Emulator::code);
  }
  ~Emulator() { x86emu_done(emu); }

  static X86Runner& runnerOf(x86emu_t* emu) { return *static_cast<X86Runner*>(emu->_private); }

  static uint8_t readByte(Machine& m, uint32_t lin) {
    lin &= Memory::MASK;
    if (lin >= WINDOW_START && lin < WINDOW_END) return m.vga.windowRead(uint16_t(lin - WINDOW_START));
    return m.memory.read8(lin);
  }
  static void writeByte(Machine& m, uint32_t lin, uint8_t v) {
    lin &= Memory::MASK;
    if (lin >= WINDOW_START && lin < WINDOW_END) {
      m.vga.windowWrite(uint16_t(lin - WINDOW_START), v);
      return;
    }
    m.memory.write8(lin, v);
  }

  // Whether `bytes` bytes from `lin` (masked) miss the display window; past
  // the end of memory they wrap to its start, below the window.
  static bool missesWindow(uint32_t lin, unsigned bytes) { return lin >= WINDOW_END || lin + bytes <= WINDOW_START; }

  // Flattened (as is code()): what it calls of the machine's headers is
  // this file's own copy, not one from code built with other options.
  [[gnu::flatten]] static unsigned memio(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
    Machine& m = runnerOf(emu).m_;
    unsigned bytes = (type & 0xFF) == X86EMU_MEMIO_16 ? 2 : (type & 0xFF) == X86EMU_MEMIO_32 ? 4 : 1;
    switch (type & ~0xFFu) {
      case X86EMU_MEMIO_R:
      case X86EMU_MEMIO_X: {
        if (missesWindow(addr & Memory::MASK, bytes)) {
          // A byte (every fetch of code is one) read here, inline.
          *val = bytes == 1 ? m.memory.read8(addr) : m.memory.load(addr, bytes);
          return 0;
        }
        uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(readByte(m, addr + i)) << (8 * i);
        *val = v;
        return 0;
      }
      case X86EMU_MEMIO_W:
        if (missesWindow(addr & Memory::MASK, bytes)) {
          m.memory.store(addr, *val, bytes);
          return 0;
        }
        for (unsigned i = 0; i < bytes; ++i) writeByte(m, addr + i, uint8_t(*val >> (8 * i)));
        return 0;
      case X86EMU_MEMIO_I: {
        uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(m.io.in8(uint16_t(addr + i))) << (8 * i);
        *val = v;
        return 0;
      }
      case X86EMU_MEMIO_O:
        for (unsigned i = 0; i < bytes; ++i) m.io.out8(uint16_t(addr + i), uint8_t(*val >> (8 * i)));
        return 0;
      default: return 1;
    }
  }

  static CpuState stateOf(x86emu_t* emu) {
    CpuState s;
    auto& x = emu->x86;
    s.r.AX = x.R_AX;
    s.r.BX = x.R_BX;
    s.r.CX = x.R_CX;
    s.r.DX = x.R_DX;
    s.r.SI = x.R_SI;
    s.r.DI = x.R_DI;
    s.r.BP = x.R_BP;
    s.r.DS = x.R_DS;
    s.r.ES = x.R_ES;
    s.CS = x.R_CS;
    s.IP = x.R_IP;
    s.SS = x.R_SS;
    s.SP = x.R_SP;
    s.FLAGS = uint16_t(x.R_FLG);
    s.r.carry = (x.R_FLG & F_CF) != 0;
    s.r.zero = (x.R_FLG & F_ZF) != 0;
    return s;
  }

  // Only the low 16 bits of each register: a routine's 32-bit halves stay.
  static void load(x86emu_t* emu, const CpuState& s) {
    auto& x = emu->x86;
    x.R_AX = s.r.AX;
    x.R_BX = s.r.BX;
    x.R_CX = s.r.CX;
    x.R_DX = s.r.DX;
    x.R_SI = s.r.SI;
    x.R_DI = s.r.DI;
    x.R_BP = s.r.BP;
    x.R_SP = s.SP;
    x.R_EIP = s.IP;
    uint32_t flags = (x.R_FLG & 0xFFFF0000u) | s.FLAGS | F_ALWAYS_ON;
    flags = s.r.carry ? flags | F_CF : flags & ~uint32_t(F_CF);
    flags = s.r.zero ? flags | F_ZF : flags & ~uint32_t(F_ZF);
    x.R_FLG = flags;
    x86emu_set_seg_register(emu, x.R_CS_SEL, s.CS);
    x86emu_set_seg_register(emu, x.R_DS_SEL, s.r.DS);
    x86emu_set_seg_register(emu, x.R_ES_SEL, s.r.ES);
    x86emu_set_seg_register(emu, x.R_SS_SEL, s.SS);
  }

  // Before every instruction: natives, the end of the run, the budget, the
  // host's Ctrl-Break and the guard. Non-zero stops the run. What needs a
  // record on the stack (a native's processor state, the guard's bytes) is
  // out of line: the common instruction then costs no stack frame, which
  // matters under AddressSanitizer (a frame with records is poisoned and
  // unpoisoned at each call).
  [[gnu::flatten]] static int code(x86emu_t* emu) {
    X86Runner& runner = runnerOf(emu);
    Frame& f = *runner.frame_;
    try {
      // Past the 64 KB of a real-mode segment the processor faults; the
      // library would fetch from the base plus the whole EIP instead, bytes
      // the guard below has not seen.
      if (emu->x86.R_EIP > 0xFFFF) [[unlikely]] {
        f.faulted = true;
        f.fault = FAULT_GENERAL_PROTECTION;
        return 1;
      }
      uint32_t at = linearOf(Seg(emu->x86.R_CS), uint16_t(emu->x86.R_EIP));
      if (at == f.returnTo.linear()) {
        f.returned = true;
        return 1;
      }
      if (at >= runner.nativeLow_ && at <= runner.nativeHigh_ && throughNatives(emu, runner, f, at)) return 1;
      if (++f.count > f.budget) {
        f.budgetSpent = true;
        return 1;
      }
      if (f.count % BREAK_POLL_INSTRUCTIONS == 0 && runner.m_.takeBreak()) {
        f.breakTaken = true;
        return 1;
      }
      uint32_t ip = emu->x86.R_EIP & 0xFFFF;
      if (!MayBeHostile(readByte(runner.m_, emu->x86.R_CS_BASE + ip))) return 0;
      return guard(emu, runner, f);
    } catch (...) {
      keepEnded(f);
      return 1;
    }
  }

  [[gnu::noinline]] static void keepEnded(Frame& f) { f.ended = std::current_exception(); }

  // Runs the natives control reaches from `at`, one after another; true
  // when the last returned to the run's end.
  [[gnu::noinline]] static bool throughNatives(x86emu_t* emu, X86Runner& runner, Frame& f, uint32_t at) {
    for (int hops = 1;; ++hops) {
      auto native = runner.natives_.find(at);
      if (native == runner.natives_.end()) return false;
      CpuState s = stateOf(emu);
      native->second(s);
      load(emu, s);
      at = linearOf(Seg(emu->x86.R_CS), uint16_t(emu->x86.R_EIP));
      if (at == f.returnTo.linear()) {
        f.returned = true;
        return true;
      }
      if (at < runner.nativeLow_ || at > runner.nativeHigh_ || hops >= MOST_NATIVE_HOPS) return false;
    }
  }

  // The instruction at CS:IP may be one the library would crash on.
  [[gnu::noinline]] static int guard(x86emu_t* emu, X86Runner& runner, Frame& f) {
    uint32_t ip = emu->x86.R_EIP & 0xFFFF;
    uint8_t bytes[GUARD_CODE_BYTES];
    for (unsigned i = 0; i < GUARD_CODE_BYTES; ++i)
      bytes[i] = readByte(runner.m_, emu->x86.R_CS_BASE + ((ip + i) & 0xFFFF));
    auto& x = emu->x86;
    GuardRegisters regs{x.R_EAX, x.R_EBX, x.R_ECX, x.R_EDX, x.R_ESP, x.R_EBP, x.R_ESI, x.R_EDI,
                        {x.R_ES_BASE, x.R_CS_BASE, x.R_SS_BASE, x.R_DS_BASE, x.R_FS_BASE, x.R_GS_BASE}};
    if (auto fault = HostileInstruction(bytes, regs, [&](uint32_t lin) { return readByte(runner.m_, lin); })) {
      f.faulted = true;
      f.fault = *fault;
      return 1;
    }
    return 0;
  }

  static int interrupt(x86emu_t* emu, u8 number, unsigned type) {
    X86Runner& runner = runnerOf(emu);
    Frame& f = *runner.frame_;
    if ((type & 0xFF) == INTR_TYPE_FAULT) {
      f.faulted = true;
      f.fault = number;
      x86emu_stop(emu);
      return 1;
    }
    if (number != INT_DOS && number != INT_VIDEO && number != INT_MOUSE) return 0;  // through the table
    Machine& m = runner.m_;
    CpuState s = stateOf(emu);
    try {
      if (number == INT_DOS)
        m.dos.call(s.r);
      else if (number == INT_VIDEO)
        m.videoBios.call(s.r);
      else
        m.dos.mouseCall(s.r);
    } catch (...) {
      f.ended = std::current_exception();
      x86emu_stop(emu);
      return 1;
    }
    load(emu, s);
    return 1;
  }

  x86emu_t* emu;
};

X86Runner::X86Runner(Machine& machine) : m_(machine) {}

X86Runner::~X86Runner() = default;

void X86Runner::registerNative(FarPtr at, Native routine) {
  uint32_t lin = at.linear();
  natives_[lin] = std::move(routine);
  nativeLow_ = std::min(nativeLow_, lin);
  nativeHigh_ = std::max(nativeHigh_, lin);
}

void X86Runner::clearNatives() {
  natives_.clear();
  nativeLow_ = 0xFFFFFFFF;
  nativeHigh_ = 0;
}

uint16_t X86Runner::stackPointer() const { return emu_ ? uint16_t(emu_->emu->x86.R_SP) : 0; }

RunOutcome X86Runner::farCall(FarPtr entry, FarPtr returnTo, CpuState& state, uint64_t budget) {
  if (!emu_) {
    emu_ = std::make_unique<Emulator>(*this);
    x86emu_reset(emu_->emu);
  }
  x86emu_t* emu = emu_->emu;
  // A nested run (from a native or a service of an outer one) gets the
  // emulator afresh and gives it back as it was, its pending interrupt too.
  x86emu_regs_t saved = emu->x86;
  emu->x86.intr_type = 0;

  Frame frame;
  frame.returnTo = returnTo;
  frame.budget = budget;
  Frame* outer = frame_;
  frame_ = &frame;
  ++depth_;

  state.push(m_.memory, returnTo.seg);
  state.push(m_.memory, returnTo.off);
  state.CS = entry.seg;
  state.IP = entry.off;
  Emulator::load(emu, state);
  x86emu_run(emu, 0);
  state = Emulator::stateOf(emu);

  --depth_;
  frame_ = outer;
  emu->x86 = saved;

  RunOutcome out;
  out.at = FarPtr{state.IP, state.CS};
  out.instructions = frame.count;
  if (frame.ended) {
    out.end = RunEnd::Ended;
    out.ended = frame.ended;
  } else if (frame.returned) {
    out.end = RunEnd::Returned;
  } else if (frame.faulted) {
    out.end = RunEnd::Fault;
    out.fault = frame.fault;
  } else if (frame.budgetSpent) {
    out.end = RunEnd::Budget;
  } else if (frame.breakTaken) {
    out.end = RunEnd::Break;
  } else {
    out.end = RunEnd::Halted;
  }
  return out;
}

}  // namespace machine
