// Arbitrary bytes as a script file and the input it gets: the whole player
// runs it on a machine with a fake host, routines included. The first byte
// gives the number of input events (up to 15, four bytes each: a key or a
// mouse state, handed over at every other input poll); the rest is the file,
// its type word forced to "BT". A.FLC, a small animation, lies beside it for
// the script to play. Beyond the sanitizers: the run ends (input polls and
// routine instructions are bounded), and nothing is drawn on display memory
// past the screen when no routine ran (a mode set may clear it).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/top/Startup.h"
#include "tests/support/FakeHost.h"
#include "tools/lib/AnimWriter.h"

namespace {

constexpr uint8_t UNTOUCHED = 0xA5;
constexpr int MOST_POLLS = 120;
constexpr uint64_t ROUTINE_BUDGET = 50'000;

const std::string& Directory() {
  static const std::string dir = [] {
    char d[] = "/tmp/script_fuzz.XXXXXX";
    if (!mkdtemp(d)) std::abort();
    std::string path(d);
    // Small, so that a run is quick: two frames of 64x48, centred.
    std::vector<tools::AnimFrame> frames(2);
    for (size_t f = 0; f < frames.size(); ++f) {
      frames[f].picture = tools::Picture(64, 48, uint8_t(1 + f));
      frames[f].palette[1 + f] = tools::Rgb{200, uint8_t(40 * f), 90};
    }
    auto anim = tools::writeAnimation(frames);
    FILE* f = std::fopen((path + "/A.FLC").c_str(), "wb");
    if (!anim.ok() || !f || std::fwrite(anim.file.data(), 1, anim.file.size(), f) != anim.file.size() ||
        std::fclose(f) != 0)
      std::abort();
    return path;
  }();
  return dir;
}

void WriteScript(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < 6) file.resize(6, 0);
  file[4] = 'B';
  file[5] = 'T';
  FILE* f = std::fopen((Directory() + "/S.FLC").c_str(), "wb");
  if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) std::abort();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t events = std::min<size_t>(data[0] & 15, (size - 1) / 4);
  WriteScript(data + 1 + 4 * events, size - 1 - 4 * events);

  testing_support::FakeHost host;
  for (size_t i = 0; i < events; ++i) host.eventsAtPoll[int(2 * i + 1)].push_back(EventOf(data + 1 + 4 * i));
  host.breakAtPoll = MOST_POLLS;
  machine::MachineConfig config;
  config.time = machine::TimeMode::Virtual;
  config.emsKb = 0;
  machine::Machine m(host, config);
  m.files.setCurrentHostDirectory(Directory());
  m.runner.setBudget(ROUTINE_BUDGET);
  std::span<uint8_t> vram = m.vga.vram();
  std::memset(vram.data(), UNTOUCHED, vram.size());
  m.run("C:\\PLAY.EXE", " S.FLC -g", play::ImageLayout::TOTAL_PARAS,
        [&](const machine::Process& process) { play::ProcessEntry(m, process); });
  bool routines = std::memchr(data, 0xFB, size) != nullptr;
  constexpr size_t FRAME = 640 * 480;
  for (size_t i = FRAME; i < vram.size() && !routines; ++i)
    if (vram[i] != UNTOUCHED && vram[i] != 0) {  // a mode set clears display memory
      std::fprintf(stderr, "display memory past the screen written at %zu\n", i);
      std::abort();
    }
  return 0;
}
