// Routines carried in scripts: the register contract, every service through
// ServiceEntry, a nested run, and routines that never return properly.
#include <gtest/gtest.h>

#include <cstddef>
#include <regex>

#include "play/core/PlayerState.h"

#include "tests/unit/play/script/RoutineCode.h"
#include "tests/unit/play/script/ScriptRig.h"

namespace {

using testing_support::AfterBanner;
using testing_support::Frames;
using testing_support::PlayerHarness;
using testing_support::RoutineCode;
using testing_support::ScriptRig;
using R = RoutineCode;

// A script that calls one routine and then plays `after` (OTHER.FLC unless told).
std::string CallingScript(const ScriptRig& rig, const RoutineCode& code, const std::string& name = "NAME",
                          const char* after = "OTHER") {
  std::string play = after ? "  play \"" + rig.dir.dosPath(std::string(after) + ".FLC") + "\"\n" : "";
  return "  routine \"" + name + "\" code\n" + play + "  end\n  align 16\ncode:\n" + code.listing();
}

TEST(ScriptRoutines, EachServiceThroughServiceEntry) {
  ScriptRig rig;
  rig.animation("OTHER", 2);
  std::string other = rig.dir.dosPath("OTHER.FLC");
  RoutineCode c;
  c.prologue();
  c.mov(R::CX, 256).service(3, 0).report().storeEs(R::SAVED);         // MemAlloc 256
  c.loadEs(R::SAVED).mov(R::DI, 0).service(4, 0).report();            // MemFree
  c.nameToSi().service(1, 0).report();                                // MapFile OTHER.FLC
  c.storeBx(R::SAVED).raw({0x50});                                     // push ax (block count)
  c.mov(R::AX, 0).service(2, 0).report();                             // GetBlock block 0
  c.raw({0x58}).loadBx(R::SAVED).setCurrentFile();                    // pop ax
  c.nameToSi().service(5, 'r').report().storeBx(R::SAVED);            // StreamOpen
  c.esFromCs().mov(R::DI, R::DATA + 0x80).mov(R::CX, 16).service(6, 0).report();  // StreamRead
  c.loadBx(R::SAVED).service(7, 0).report();                          // StreamClose
  c.service(0, 0).report();                                           // PlayFile: OTHER.FLC
  c.mov(R::BX, 0x99).service(7, 0).report();                          // StreamClose of no stream
  c.service(8, 0).report();                                           // no such service
  c.epilogue();
  rig.script("MENU", CallingScript(rig, c, other, nullptr));
  PlayerHarness h;
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(AfterBanner(run.out), "YYYYYYYYNN");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.end.status, 0);
  EXPECT_EQ(Frames(h.host), (std::vector<std::string>{other + " 1", other + " 2"}));
}

TEST(ScriptRoutines, RegisterContractOnEntry) {
  // The routine writes what it got: BX is its name's copy ("NAME" in the
  // player's data at SS:BX), DX:CX a far address, DS = ES, BP = 0.
  ScriptRig rig;
  rig.animation("OTHER", 1);
  RoutineCode c;
  c.raw({0x36, 0x8A, 0x17, 0xB4, 0x02, 0xCD, 0x21});  // mov dl, ss:[bx]; print
  c.raw({0x8C, 0xD8, 0x8C, 0xC1, 0x39, 0xC8});        // mov ax, ds; mov cx, es; cmp ax, cx
  c.raw({0xB2, 'S', 0x74, 0x02, 0xB2, 'D', 0xB4, 0x02, 0xCD, 0x21});  // 'S' when equal
  c.raw({0x85, 0xED, 0xB2, 'Z', 0x74, 0x02, 0xB2, 'B', 0xB4, 0x02, 0xCD, 0x21});  // test bp,bp: 'Z'
  c.raw({0xCB});
  rig.script("MENU", CallingScript(rig, c));
  PlayerHarness h;
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(AfterBanner(run.out), "NSZ");
  EXPECT_EQ(Frames(h.host).size(), 2u) << "the script goes on after the routine";
}

TEST(ScriptRoutines, NestedRunThroughAPlayedScript) {
  // The outer routine plays a script whose own routine calls a service; both
  // runs come back and the outer one goes on where it was.
  ScriptRig rig;
  rig.animation("OTHER", 1);
  RoutineCode inner;
  inner.prologue().mov(R::CX, 64).service(3, 0).report().say('i').epilogue();
  rig.script("INNER", CallingScript(rig, inner, "IN", nullptr));
  RoutineCode outer;
  outer.prologue().say('a');
  outer.nameToSi().service(1, 0).report().setCurrentFile();
  outer.service(0, 0).report().say('b').epilogue();
  rig.script("MENU", CallingScript(rig, outer, rig.dir.dosPath("INNER.FLC")));
  PlayerHarness h;
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(AfterBanner(run.out), "aYYiYb");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Frames(h.host).size(), 2u) << "OTHER.FLC after the routine";
}

TEST(ScriptRoutines, RoutinesThatDoNotReturnEndTheRun) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    const char* text;
  } cases[] = {
      {"runaway loop", {0xEB, 0xFE}, "Script routine ran past its instruction budget"},
      {"invalid opcode", {0x0F, 0x0B}, "Script routine ran an invalid opcode"},
      {"15 prefixes", {0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x90},
       "Script routine raised a general protection fault"},
      {"AAM 0", {0xD4, 0x00}, "Script routine raised a divide error"},
      {"IDIV word", {0xBA, 0x00, 0x80, 0x31, 0xC0, 0xBB, 0xFF, 0xFF, 0xF7, 0xFB}, "Script routine raised a divide error"},
      {"IDIV dword",
       {0x66, 0xBA, 0x00, 0x00, 0x00, 0x80, 0x66, 0x31, 0xC0, 0x66, 0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0x66, 0xF7, 0xFB},
       "Script routine raised a divide error"},
      {"IDIV byte", {0xB8, 0x00, 0x80, 0xB3, 0xFF, 0xF6, 0xFB}, "Script routine raised a divide error"},
      {"IDIV memory",
       {0xBA, 0x00, 0x80, 0x31, 0xC0, 0x2E, 0xC7, 0x06, 0x00, 0x02, 0xFF, 0xFF, 0x2E, 0xF7, 0x3E, 0x00, 0x02},
       "Script routine raised a divide error"},
      {"DIV by 0", {0x31, 0xDB, 0xF7, 0xF3}, "Script routine raised a divide error"},
      {"DIV overflow", {0xBA, 0x01, 0x00, 0xBB, 0x01, 0x00, 0xF7, 0xF3}, "Script routine raised a divide error"},
      {"HLT", {0xF4}, "Script routine halted the processor"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ScriptRig rig;
    rig.animation("OTHER", 1);
    RoutineCode c;
    for (uint8_t b : k.code) c.raw({b});
    c.raw({0xCB});
    rig.script("MENU", CallingScript(rig, c));
    PlayerHarness h;
    auto run = h.runProgram(rig.tail("MENU"));
    std::regex line("NAME at [0-9A-F]{4}:0000: " + std::string(k.text) + "\r\n");
    EXPECT_TRUE(std::regex_match(run.err, line)) << run.err;
    EXPECT_EQ(run.end.status, 1);
    EXPECT_TRUE(Frames(h.host).empty()) << "nothing is played after it";
  }
}

TEST(ScriptRoutines, SequencesJustShortOfTheFaultsRun) {
  // 14 prefixes, AAM 10, IDIV of -32768 by 1 in 32 bits.
  std::vector<uint8_t> code(14, 0x26);
  code.insert(code.end(), {0x90, 0xB0, 0x20, 0xD4, 0x0A, 0xBA, 0xFF, 0xFF, 0xB8, 0x00, 0x80, 0xBB, 0x01, 0x00, 0xF7, 0xFB});
  code.insert(code.end(), {0xB2, 'k', 0xB4, 0x02, 0xCD, 0x21, 0xCB});
  ScriptRig rig;
  rig.animation("OTHER", 1);
  RoutineCode c;
  for (uint8_t b : code) c.raw({b});
  rig.script("MENU", CallingScript(rig, c));
  PlayerHarness h;
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(AfterBanner(run.out), "k");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Frames(h.host).size(), 2u);
}

TEST(ScriptRoutines, AfterARoutineThePlayOptionsAreBack) {
  // The routine sets LoopCount 0 in the player's state and plays; the
  // script's next play still plays once.
  ScriptRig rig;
  rig.animation("OTHER", 2);
  RoutineCode c;
  c.raw({0x36, 0xC7, 0x06, 0x04, 0x00, 0x00, 0x00, 0xCB});  // mov word ss:[4], 0 (LoopCount); retf
  rig.script("MENU", CallingScript(rig, c));
  PlayerHarness h;
  h.host.breakAtPoll = 500;  // a play looping until ESC would be ended here
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(Frames(h.host).size(), 2u);
  EXPECT_EQ(run.err, "");
}

TEST(ScriptRoutines, AFadeFromABrightnessARoutineLeftFarUpEndsOnCtrlBreak) {
  // The routine sets Luminance to FFFFh: the fade down from there is about
  // 4,000 retraces, near a minute, and a Ctrl-Break a second in ends it.
  constexpr size_t LUMINANCE = offsetof(play::PlayerState, palette) + offsetof(play::PaletteState, Luminance);
  ScriptRig rig;
  RoutineCode c;
  // mov word ss:[Luminance], FFFFh; retf
  c.raw({0x36, 0xC7, 0x06, uint8_t(LUMINANCE), uint8_t(LUMINANCE >> 8), 0xFF, 0xFF, 0xCB});
  rig.script("MENU", "  routine \"NAME\" code\n  fade\n  end\n  align 16\ncode:\n" + c.listing());
  PlayerHarness h;
  const int64_t start = h.machine.clock.now();
  h.host.breakAtMachineNanos = start + 1'000'000'000;
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(run.end.breakKind, machine::BreakKind::Interrupt);
  EXPECT_LT(h.machine.clock.now() - start, int64_t(2) * 1'000'000'000) << "machine time run before the break";
}

}  // namespace
