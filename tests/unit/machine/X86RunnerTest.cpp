// The x86 routine runner on its own: what a routine reaches of the machine,
// Ctrl-Break, natives and nested runs, and the guard's decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/Machine.h"
#include "machine/X86Guard.h"
#include "tests/support/PlayerHarness.h"

namespace {

using machine::CpuState;
using machine::FarPtr;
using machine::RunEnd;

constexpr machine::Seg CODE = 0x7000, STACK = 0x8000;
constexpr FarPtr BACK{0x0000, 0x9000};

struct RunnerRig {
  testing_support::FakeHost host;
  machine::Machine m{host, machine::MachineConfig{}};
  void code(std::initializer_list<uint8_t> bytes, uint16_t at = 0) {
    std::copy(bytes.begin(), bytes.end(), m.memory.span(machine::linearOf(CODE, at), bytes.size()).begin());
  }
  machine::RunOutcome call(CpuState& s, uint16_t at = 0) {
    s.SS = STACK;
    s.SP = 0xFFFE;
    return m.runner.farCall(FarPtr{at, CODE}, BACK, s);
  }
};

TEST(X86Runner, MemoryPortsAndDosReachTheMachine) {
  RunnerRig rig;
  // mov ax, 0A000h / mov es, ax / mov byte es:[5], 77h   (the display window)
  // mov dx, 3C8h / mov al, 9 / out dx, al / inc dx / mov al, 21h / out dx, al  (DAC entry 9)
  // mov ah, 2 / mov dl, 'x' / int 21h / retf
  rig.code({0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x26, 0xC6, 0x06, 0x05, 0x00, 0x77, 0xBA, 0xC8, 0x03, 0xB0, 0x09, 0xEE,
            0x42, 0xB0, 0x21, 0xEE, 0xB4, 0x02, 0xB2, 'x', 0xCD, 0x21, 0xCB});
  CpuState s;
  auto out = rig.call(s);
  EXPECT_EQ(out.end, RunEnd::Returned);
  EXPECT_EQ(rig.m.vga.writeWindow()[5], 0x77);
  EXPECT_EQ(rig.m.vga.palette()[27], 0x21);
  EXPECT_EQ(rig.host.out, "x");
  EXPECT_EQ(s.CS, BACK.seg);
  EXPECT_EQ(s.IP, BACK.off);
}

// Word and double-word stores and loads that straddle an edge of the
// display window or the end of memory reach each byte where it lies.
TEST(X86Runner, AccessesAcrossTheWindowsEdgesAndTheEndOfMemory) {
  struct Case {
    machine::Seg ds;
    uint16_t at;
    bool dword;
  } cases[] = {
      {0x9FFF, 0x000F, false}, {0x9FFF, 0x000E, true}, {0xAFFF, 0x000F, false}, {0xAFFF, 0x000D, true},
      {0xFFFF, 0x000F, false}, {0xFFFF, 0x000E, true}, {0x2000, 0x0FFF, true},  {0xA000, 0x0010, true},
  };
  for (const Case& c : cases) {
    RunnerRig rig;
    auto lo = uint8_t(c.at), hi = uint8_t(c.at >> 8), lo2 = uint8_t(c.at + 2), hi2 = uint8_t((c.at + 2) >> 8);
    // mov ax, DS / mov ds, ax / mov [at], 5678h or dword 12345678h / mov ax, [at] / mov bx, [at+2] / retf
    std::vector<uint8_t> code = {0xB8, uint8_t(c.ds), uint8_t(c.ds >> 8), 0x8E, 0xD8};
    if (c.dword)
      code.insert(code.end(), {0x66, 0xC7, 0x06, lo, hi, 0x78, 0x56, 0x34, 0x12});
    else
      code.insert(code.end(), {0xC7, 0x06, lo, hi, 0x78, 0x56});
    code.insert(code.end(), {0xA1, lo, hi, 0x8B, 0x1E, lo2, hi2, 0xCB});
    std::copy(code.begin(), code.end(), rig.m.memory.span(machine::linearOf(CODE, 0), code.size()).begin());
    CpuState s;
    ASSERT_EQ(rig.call(s).end, RunEnd::Returned) << std::hex << c.ds << ":" << c.at;
    const uint8_t value[4] = {0x78, 0x56, 0x34, 0x12};
    for (unsigned i = 0; i < (c.dword ? 4u : 2u); ++i) {
      uint32_t lin = (machine::linearOf(c.ds, c.at) + i) & machine::Memory::MASK;
      uint8_t got = lin >= 0xA0000 && lin < 0xB0000 ? rig.m.vga.writeWindow()[lin - 0xA0000] : rig.m.memory.read8(lin);
      EXPECT_EQ(got, value[i]) << std::hex << c.ds << ":" << c.at << " byte " << i;
    }
    EXPECT_EQ(s.r.AX, 0x5678) << std::hex << c.ds << ":" << c.at;
    if (c.dword) {
      EXPECT_EQ(s.r.BX, 0x1234) << std::hex << c.ds << ":" << c.at;
    }
  }
}

TEST(X86Runner, CtrlBreakEndsARunawayRoutine) {
  testing_support::PlayerHarness h;
  machine::RunOutcome out;
  h.runWithPlayer(" ", [&](play::Player&) {
    h.machine.memory.write16(machine::linearOf(CODE, 0), 0xFEEB);  // jmp $
    h.host.breakNow = machine::BreakKind::Interrupt;
    CpuState s;
    s.SS = STACK;
    s.SP = 0xFFFE;
    out = h.machine.runner.farCall(FarPtr{0, CODE}, BACK, s);
  });
  EXPECT_EQ(out.end, RunEnd::Break);
  EXPECT_LT(out.instructions, 10'000u);
}

TEST(X86Runner, ANativeMayRunANestedRoutine) {
  // The outer routine keeps values in registers, calls a native far away,
  // which runs an inner routine that changes every register; the outer one
  // goes on with its own.
  RunnerRig rig;
  constexpr FarPtr NATIVE{0x0100, 0x6000};
  // outer: mov bx, 1234h / mov si, 5678h / call far 6000:0100 / mov ax, bx / add ax, si / retf
  rig.code({0xBB, 0x34, 0x12, 0xBE, 0x78, 0x56, 0x9A, 0x00, 0x01, 0x00, 0x60, 0x89, 0xD8, 0x01, 0xF0, 0xCB});
  // inner, at 0200h: mov bx, 1 / mov si, 2 / mov ax, 3 / retf
  rig.code({0xBB, 0x01, 0x00, 0xBE, 0x02, 0x00, 0xB8, 0x03, 0x00, 0xCB}, 0x200);
  machine::RunOutcome inner;
  rig.m.runner.registerNative(NATIVE, [&](CpuState& s) {
    CpuState t;
    t.SS = STACK;
    t.SP = uint16_t(rig.m.runner.stackPointer() - 16);
    inner = rig.m.runner.farCall(FarPtr{0x200, CODE}, FarPtr{0x10, 0x9100}, t);
    s.farReturn(rig.m.memory);
  });
  CpuState s;
  auto out = rig.call(s);
  EXPECT_EQ(inner.end, RunEnd::Returned);
  EXPECT_EQ(out.end, RunEnd::Returned);
  EXPECT_EQ(s.r.AX, 0x1234 + 0x5678);
}

TEST(X86Runner, BudgetAndFaults) {
  struct Case {
    std::initializer_list<uint8_t> code;
    RunEnd end;
    uint8_t fault;
  } cases[] = {
      {{0xEB, 0xFE}, RunEnd::Budget, 0},
      {{0x0F, 0x0B}, RunEnd::Fault, machine::X86Runner::FAULT_INVALID_OPCODE},
      {{0xD4, 0x00}, RunEnd::Fault, machine::X86Runner::FAULT_DIVIDE},
      {{0xF4}, RunEnd::Halted, 0},
      // A 32-bit jump past the segment's 64 KB, and one whose EIP wraps the
      // linear address to just below the segment, onto an AAM by 0 there.
      {{0x66, 0xE9, 0xFA, 0xFF, 0x00, 0x00}, RunEnd::Fault, machine::X86Runner::FAULT_GENERAL_PROTECTION},
      {{0x66, 0xE9, 0xFA, 0xFE, 0xFF, 0xFF}, RunEnd::Fault, machine::X86Runner::FAULT_GENERAL_PROTECTION},
  };
  for (const Case& c : cases) {
    RunnerRig rig;
    rig.m.runner.setBudget(1000);
    const uint8_t aamByZero[] = {0xD4, 0x00};
    std::memcpy(rig.m.memory.span(machine::linearOf(CODE, 0) - 0x100, 2).data(), aamByZero, 2);
    rig.code(c.code);
    CpuState s;
    auto out = rig.call(s);
    EXPECT_EQ(out.end, c.end);
    EXPECT_EQ(out.fault, c.fault);
  }
}

TEST(X86Guard, DecodesTheDivisorWhereverItIs) {
  machine::GuardRegisters r{};
  std::vector<uint8_t> memory(0x20000, 0);
  auto read = [&](uint32_t lin) { return memory[lin % memory.size()]; };
  struct Case {
    std::vector<uint8_t> code;
    uint32_t eax, edx, ebx, esi;
    uint32_t memoryAt;  // where the divisor's bytes lie (0: none)
    uint32_t divisor;
    bool faults;
  } cases[] = {
      {{0xF7, 0xFB}, 0x0000, 0x8000, 0xFFFF, 0, 0, 0, true},                // idiv bx: -2^31 / -1
      {{0xF7, 0xFB}, 0x0000, 0x8000, 0x0002, 0, 0, 0, true},                // quotient 2^30 does not fit
      {{0xF7, 0xFB}, 0x8000, 0xFFFF, 0x0001, 0, 0, 0, false},               // -32768 / 1 fits
      {{0xF7, 0x3C}, 0x0000, 0x8000, 0, 0x10, 0x10, 0xFFFF, true},          // idiv word [si]
      {{0xF7, 0x3C}, 0x8000, 0xFFFF, 0, 0x10, 0x10, 0x0001, false},        // the divisor 1 is read from [si]
      // idiv dword [esi+ebx*4] (address size prefix, then operand size): 1 there, so it fits
      {{0x67, 0x66, 0xF7, 0x3C, 0x9E}, 0x80000000, 0xFFFFFFFF, 0x100, 0x10, 0x410, 0x0001, false},
      {{0x67, 0x66, 0xF7, 0x3C, 0x9E}, 0, 0x80000000, 0x100, 0x10, 0x410, 0x0001, true},
      {{0xF7, 0xF3}, 0x0000, 0x0001, 0x0001, 0, 0, 0, true},                // div bx: 65536 / 1
      {{0xF6, 0xF3}, 0x00FF, 0, 0x0001, 0, 0, 0, false},                    // div bl: 255 / 1
      {{0xF7, 0xE3}, 0, 0, 0, 0, 0, 0, false},                              // mul bx is no division
  };
  for (const Case& c : cases) {
    uint8_t code[machine::GUARD_CODE_BYTES] = {};
    std::copy(c.code.begin(), c.code.end(), code);
    r.eax = c.eax;
    r.edx = c.edx;
    r.ebx = c.ebx;
    r.esi = c.esi;
    std::fill(memory.begin(), memory.end(), 0);
    if (c.memoryAt)
      for (int k = 0; k < 4; ++k) memory[c.memoryAt + k] = uint8_t(c.divisor >> (8 * k));
    EXPECT_EQ(machine::HostileInstruction(code, r, read).has_value(), c.faults) << int(c.code[0]) << " " << c.eax;
  }
}

}  // namespace
