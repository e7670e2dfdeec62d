// Arbitrary bytes as a script file and the input it gets: the whole player
// runs it on a machine with a fake host, routines included. The first byte
// gives the number of input events (up to 15, four bytes each: a key or a
// mouse state, handed over at every other input poll); the rest is the file,
// its type word forced to "BT". A.FLC, a small animation, lies beside it for
// the script to play. Beyond the sanitizers: the run ends (input polls and
// routine instructions are bounded), and nothing is drawn on display memory
// past the screen when no routine ran (a mode set may clear it). The machine
// is made once and put back between inputs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/top/Startup.h"
#include "tests/fuzz/FuzzMachine.h"
#include "tools/lib/AnimWriter.h"

namespace {

constexpr uint8_t UNTOUCHED = 0xA5;
// A run's bounds: past the last event's poll, and about ten fades' or a few
// plays' worth of machine time.
constexpr int MOST_POLLS = 32;
constexpr int64_t MOST_NANOS = 500'000'000;
constexpr uint64_t ROUTINE_BUDGET = 5'000;

// The machine with A.FLC beside the script and display memory marked.
struct World {
  fuzzing::FuzzMachine fuzz{fuzzing::FuzzMachine::quietConfig(fuzzing::FuzzMachine::PLAYER_DISPLAY_KB)};

  World() {
    // Small, so that a run is quick: two frames of 64x48, centred.
    std::vector<tools::AnimFrame> frames(2);
    for (size_t f = 0; f < frames.size(); ++f) {
      frames[f].picture = tools::Picture(64, 48, uint8_t(1 + f));
      frames[f].palette[1 + f] = tools::Rgb{200, uint8_t(40 * f), 90};
    }
    auto anim = tools::writeAnimation(frames);
    if (!anim.ok()) std::abort();
    fuzz.writeFile("A.FLC", anim.file.data(), anim.file.size());
    // The script's file is there, empty, when kept: each input is written
    // into a file that exists and into room it had before.
    fuzz.writeFile("S.FLC", nullptr, 0);
    fuzz.m.runner.setBudget(ROUTINE_BUDGET);
    std::span<uint8_t> vram = fuzz.m.vga.vram();
    std::memset(vram.data(), UNTOUCHED, vram.size());
    fuzz.keep();
  }
};

void WriteScript(fuzzing::FuzzMachine& fuzz, const uint8_t* data, size_t size) {
  static std::vector<uint8_t> file;  // its room kept from input to input
  file.assign(data, data + size);
  if (file.size() < 6) file.resize(6, 0);
  file[4] = 'B';
  file[5] = 'T';
  fuzz.writeFile("S.FLC", file.data(), file.size());
}

machine::InputEvent EventOf(const uint8_t* e) {
  machine::InputEvent ev;
  if (e[0] & 1) {
    ev.kind = machine::InputEvent::Kind::Mouse;
    ev.x = int16_t(e[1] * 640 / 256);
    ev.y = int16_t(e[2] * 480 / 256);
    ev.buttons = e[3] & 3;
  } else {
    ev.ascii = e[1];
    ev.scan = e[2];
  }
  return ev;
}

// Whether every byte is `a` or `b`, a block at a time.
bool OnlyBytes(const uint8_t* from, size_t n, uint8_t a, uint8_t b) {
  constexpr size_t BLOCK = 4096;
  static const std::vector<uint8_t> as(BLOCK, a), bs(BLOCK, b);
  for (size_t done = 0; done < n; done += BLOCK) {
    size_t len = std::min(BLOCK, n - done);
    const uint8_t* at = from + done;
    if (std::memcmp(at, as.data(), len) == 0 || std::memcmp(at, bs.data(), len) == 0) continue;
    for (size_t i = 0; i < len; ++i)
      if (at[i] != a && at[i] != b) return false;
  }
  return true;
}

// Whether display memory past the screen holds only UNTOUCHED or 0 (a mode
// set clears it). Pages not marked written since the reset hold what was
// kept (the reset's own check stands behind the marks): only marked ones are read.
bool PastScreenUntouched(const machine::Vga& vga) {
  constexpr uint32_t FRAME = 640 * 480;
  for (uint32_t from = 0, to = FRAME; vga.written().nextRun(to, from, to);)
    if (!OnlyBytes(vga.pixels() + from, to - from, UNTOUCHED, 0)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static World world;
  fuzzing::FuzzMachine& fuzz = world.fuzz;
  size_t events = std::min<size_t>(data[0] & 15, (size - 1) / 4);
  WriteScript(fuzz, data + 1 + 4 * events, size - 1 - 4 * events);

  testing_support::FakeHost& host = fuzz.host;
  for (size_t i = 0; i < events; ++i) host.eventsAtPoll[int(2 * i + 1)].push_back(EventOf(data + 1 + 4 * i));
  fuzz.bound(MOST_POLLS, MOST_NANOS);
  machine::Machine& m = fuzz.m;
  m.run("C:\\PLAY.EXE", " S.FLC -g", play::ImageLayout::TOTAL_PARAS,
        [&](const machine::Process& process) { play::ProcessEntry(m, process); });
  bool routines = std::memchr(data, 0xFB, size) != nullptr;
  if (!routines && !PastScreenUntouched(m.vga)) {
    std::fprintf(stderr, "display memory past the screen written\n");
    std::abort();
  }
  // Put back now, not at the next input: what this one allocated (its file,
  // its events, what its run left) is freed within its own run, so libFuzzer
  // sees as many frees as allocations and does not run it again to look for
  // a leak.
  fuzz.reset();
  return 0;
}
