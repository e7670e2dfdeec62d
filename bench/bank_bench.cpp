// The cost of bank switching in a frame: the SelectBank calls a full-screen
// decode makes (one at every row start, one at every 64 KB crossing) against
// the time the frame's pixels take to write through the window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/video/Adapter.h"
#include "tests/support/FakeHost.h"

namespace {

constexpr uint32_t WIDTH = 640, HEIGHT = 480;

struct Board {
  explicit Board(const char* adapter) : machine(host, config(adapter)), player(machine, machine::Process{0x1000, 0}) {
    std::memset(&player.state, 0, sizeof player.state);
    player.state.CurrentBank = 0xFF;
    play::IdentifyAdapter(player);
    play::SetPlaybackMode(player);
    for (uint32_t i = 0; i < WIDTH * HEIGHT; ++i) frame[i] = uint8_t(i * 2654435761u >> 24);
  }
  static machine::MachineConfig config(const char* adapter) {
    machine::MachineConfig c;
    c.adapter = adapter;
    return c;
  }

  testing_support::FakeHost host;
  machine::Machine machine;
  play::Player player;
  std::unique_ptr<uint8_t[]> frame{new uint8_t[WIDTH * HEIGHT]};
};

// The calls a decoder makes for one full frame, without the pixels.
void SelectBanksOfAFrame(play::Player& p) {
  for (uint32_t y = 0; y < HEIGHT; ++y) {
    uint32_t start = y * WIDTH;
    play::SelectBank(p, uint8_t(start >> 16));
    if ((start & 0xFFFF) + WIDTH > 0x10000) play::SelectBank(p, uint8_t(p.state.CurrentBank + 1));
  }
}

// A frame's pixels written row by row through the window, with the same calls.
void WriteFrame(Board& b) {
  play::Player& p = b.player;
  for (uint32_t y = 0; y < HEIGHT; ++y) {
    uint32_t start = y * WIDTH;
    play::SelectBank(p, uint8_t(start >> 16));
    uint32_t at = start & 0xFFFF;
    uint32_t first = std::min(WIDTH, 0x10000 - at);
    std::memcpy(p.machine.vga.writeWindow() + at, &b.frame[start], first);
    if (first < WIDTH) {
      play::SelectBank(p, uint8_t(p.state.CurrentBank + 1));
      std::memcpy(p.machine.vga.writeWindow(), &b.frame[start + first], WIDTH - first);
    }
  }
}

void BankCostPerFrame(benchmark::State& state, const char* adapter) {
  Board board(adapter);
  using Clock = std::chrono::steady_clock;
  Clock::duration selecting{}, writing{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    SelectBanksOfAFrame(board.player);
    auto t1 = Clock::now();
    WriteFrame(board);
    auto t2 = Clock::now();
    selecting += t1 - t0;
    writing += t2 - t1;
    benchmark::DoNotOptimize(board.machine.vga.vram().data());
  }
  double frames = double(state.iterations());
  double selectNs = std::chrono::duration<double, std::nano>(selecting).count() / frames;
  double frameNs = std::chrono::duration<double, std::nano>(writing).count() / frames;
  state.counters["select_ns"] = selectNs;
  state.counters["frame_ns"] = frameNs;
  state.counters["select_pct"] = 100.0 * selectNs / frameNs;
}

BENCHMARK_CAPTURE(BankCostPerFrame, vesa, "vesa");
BENCHMARK_CAPTURE(BankCostPerFrame, video7, "video7");
BENCHMARK_CAPTURE(BankCostPerFrame, chipstech, "chipstech");
BENCHMARK_CAPTURE(BankCostPerFrame, trident, "trident");

}  // namespace

BENCHMARK_MAIN();
