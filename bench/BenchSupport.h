#pragma once
// What the benchmarks share: time per call measured in turns, 4 KiB aligned
// buffers, and a player as start-up leaves it with the display in its
// playback mode.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/decode/AnimFormat.h"
#include "play/core/PaletteState.h"
#include "play/store/BlockStore.h"
#include "play/video/Adapter.h"
#include "tests/support/FakeHost.h"

namespace bench {

// Seconds per call of `f` over about 10 ms.
template <class F>
double SecondsPer(F& f) {
  using Clock = std::chrono::steady_clock;
  size_t calls = 0;
  auto start = Clock::now();
  std::chrono::duration<double> spent{};
  do {
    for (int i = 0; i < 4; ++i) f();
    calls += 4;
    spent = Clock::now() - start;
  } while (spent.count() < 0.01);
  return spent.count() / double(calls);
}

// The best time per call of each function, measured in turns so that a busy
// moment of the machine does not fall on one of them alone.
template <class... F>
std::array<double, sizeof...(F)> BestSecondsPer(F&... fs) {
  std::array<double, sizeof...(F)> best;
  best.fill(1e9);
  for (int round = 0; round < 7; ++round) {
    size_t i = 0;
    ((best[i] = std::min(best[i], SecondsPer(fs)), ++i), ...);
  }
  return best;
}

struct Free {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Aligned = std::unique_ptr<uint8_t, Free>;

// `size` bytes at a 4 KiB boundary (display memory is), the start of `bytes`
// copied in and zeros after.
inline Aligned AlignedCopy(const std::vector<uint8_t>& bytes, size_t size) {
  Aligned p(static_cast<uint8_t*>(std::aligned_alloc(4096, (size + 4095) / 4096 * 4096)));
  std::memset(p.get(), 0, size);
  std::memcpy(p.get(), bytes.data(), std::min(size, bytes.size()));
  return p;
}

[[noreturn]] inline void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

// A player on the adapter, identified and in its playback mode, with virtual time.
struct BenchPlayer {
  testing_support::FakeHost host;
  machine::Machine machine;
  machine::Process process;
  play::Player player;
  std::string dir;

  explicit BenchPlayer(const std::string& adapter = machine::MachineConfig{}.adapter)
      : machine(host, config(adapter)), process(processOn(machine)), player(machine, process) {
    play::PlayerState& s = player.state;
    play::ResetPlayerState(s);
    s.CpuClass = 0x0386;
    s.CpuRow = 3;
    play::InitBlockStore(player);
    play::IdentifyAdapter(player);
    play::SetPlaybackMode(player);
    char tmpl[] = "/tmp/flick-bench-XXXXXX";
    if (!mkdtemp(tmpl)) Fail("mkdtemp");
    dir = tmpl;
  }
  ~BenchPlayer() { rmdir(dir.c_str()); }
  BenchPlayer(const BenchPlayer&) = delete;
  BenchPlayer& operator=(const BenchPlayer&) = delete;

  static machine::MachineConfig config(const std::string& adapter) {
    machine::MachineConfig c;
    c.adapter = adapter;
    c.time = machine::TimeMode::Virtual;
    return c;
  }
  static machine::Process processOn(machine::Machine& m) {
    machine::Process p;
    p.psp = m.dosMemory.allocate(play::ImageLayout::TOTAL_PARAS, machine::DosMemory::OWNER_DOS).segment;
    return p;
  }

  // The header copy of a width x height animation, centred as playback does.
  void placeAnimation(uint16_t width, uint16_t height) {
    play::AnimHeader h;
    h.type = play::TYPE_ANIMATION;
    h.width = width;
    h.height = height;
    auto bytes = play::serialiseAnimHeader(h);
    std::memcpy(player.state.HeaderCopy, bytes.data(), bytes.size());
    player.state.CentreOffsetX = uint16_t((640 - width) / 2);
    player.state.CentreOffsetY = uint16_t((480 - height) / 2);
  }

  // The bytes as the current file, under a new name each time: the store
  // keeps every file it has mapped.
  void mapFile(const std::vector<uint8_t>& bytes) {
    static int count = 0;
    std::string path = dir + "/S" + std::to_string(++count) + ".BIN";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail(path.c_str());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string dos = "C:";
    for (char c : path) dos += c == '/' ? '\\' : c;
    uint16_t handle = 0, blocks = 0;
    play::MapFile(player, dos.c_str(), handle, blocks);
    unlink(path.c_str());
    player.state.CurrentFile = handle;
    player.state.FileBlockCount = blocks;
  }
};

}  // namespace bench
