// What the script interpreter's two busy paths cost:
//   - a call of a player service from a script routine through ServiceEntry
//     (a routine run in the x86 runner calls service 4, MemFree of a null
//     block, 1,000 times; the rate is in service calls per second);
//   - TrackPointer when the mouse has not moved and the shape is the same
//     (the busy wait of a choice list: one mouse reading, no screen access).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/BenchSupport.h"
#include "play/core/Memory.h"
#include "play/script/Pointer.h"
#include "play/script/Routines.h"

namespace {

constexpr uint16_t CALLS_PER_RUN = 1000;

// mov cs:[1F0h], cx / mov cs:[1F2h], dx / mov si, 1000
// again: DS := SS; ES:DI := 0:0; far return address, AX word, AX := 4; jmp far cs:[1F0h]
// back: dec si / jnz again / retf
const uint8_t SERVICE_LOOP[] = {
    0x2E, 0x89, 0x0E, 0xF0, 0x01, 0x2E, 0x89, 0x16, 0xF2, 0x01, 0xBE, 0xE8, 0x03,  // 0
    0x16, 0x1F, 0x31, 0xFF, 0x8E, 0xC7, 0x0E, 0x68, 0x22, 0x00, 0x68, 0x00, 0x00,  // 13: back at 22h
    0xB8, 0x04, 0x00, 0x2E, 0xFF, 0x2E, 0xF0, 0x01,                                // 26
    0x4E, 0x75, 0xE8, 0xCB,                                                        // 34
};

struct ScriptBench : bench::BenchPlayer {
  ScriptBench() {
    play::InstallScriptServices(player, nullptr);
    play::MemBlock block;
    if (!play::MemAlloc(player, 16384, block)) bench::Fail("MemAlloc");
    image = block.at.seg;
    player.state.script.ImageSegment = image;
    std::memset(machine.memory.span(machine::linearOf(image, 0), 16384).data(), 0, 16384);
  }
  machine::Seg image = 0;
};

void BM_ServiceEntryCall(benchmark::State& state) {
  ScriptBench b;
  std::memcpy(b.machine.memory.span(machine::linearOf(b.image, 0), sizeof SERVICE_LOOP).data(), SERVICE_LOOP,
              sizeof SERVICE_LOOP);
  play::Player& p = b.player;
  for (auto _ : state) {
    machine::CpuState s;
    s.r.CX = play::ImageLayout::SERVICE_ENTRY;
    s.r.DX = p.codeSeg;
    s.r.DS = s.r.ES = b.image;
    s.SS = p.dataSeg;
    s.SP = play::ImageLayout::STACK_TOP;
    auto out = b.machine.runner.farCall(machine::FarPtr{0, b.image},
                                        machine::FarPtr{play::ImageLayout::ROUTINE_RETURN, p.codeSeg}, s);
    if (out.end != machine::RunEnd::Returned) state.SkipWithError("the routine did not return");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * CALLS_PER_RUN);
}
BENCHMARK(BM_ServiceEntryCall)->Unit(benchmark::kMicrosecond);

void BM_TrackPointerUnchanged(benchmark::State& state) {
  ScriptBench b;
  auto& sc = b.player.state.script;
  sc.PointerOn = 1;
  sc.LeftLimit = sc.TopLimit = 0;
  sc.RightLimit = 608;
  sc.BottomLimit = 448;
  sc.CurrentShape = sc.DefaultShape = 0x1000;
  play::ScriptImage image(b.player);
  play::TrackPointer(b.player, image);  // drawn once
  for (auto _ : state) play::TrackPointer(b.player, image);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_TrackPointerUnchanged);

}  // namespace

BENCHMARK_MAIN();
