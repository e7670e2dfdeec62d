// What bank switching costs a decoded frame: the time of the SelectBank calls
// that decoding a full 640x480 frame makes (the bank of every row's start and
// the next bank at every 64 KB crossing: 485 calls, five of which reach the
// adapter) as a share of the frame's decode time. The frame is decoded as
// the player does it, the chunk body expanded from the mapped file and then
// drawn; the drawing alone is measured too, as the harder case.
//
// Adapters: VESA (a far call to the window function per switch) and the
// chipsets with the most port accesses per switch: Video Seven (ten),
// Trident (nine) and Chips and Technologies (eight, in 16-bit writes).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/Expander.h"
#include "play/decode/PaletteState.h"
#include "play/decode/ScreenDecoders.h"
#include "play/decode/Window.h"
#include "play/store/BlockStore.h"
#include "play/video/Adapter.h"
#include "tests/support/FakeHost.h"
#include "tools/lib/LzssCompressor.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"

namespace {

constexpr uint16_t WIDTH = 640, HEIGHT = 480;

// A player on the adapter as PlayFile leaves it: identified, in its mode.
struct Board {
  explicit Board(const char* adapter) : machine(host, config(adapter)), process(processOn(machine)) {
    player = std::make_unique<play::Player>(machine, process);
    play::PlayerState& s = player->state;
    std::memset(&s, 0, sizeof s);
    s.CurrentBank = 0xFF;
    play::InitPaletteState(s.palette);
    s.CpuClass = 0x0386;
    s.CpuRow = 3;
    play::InitBlockStore(*player);
    play::AnimHeader h;
    h.type = play::TYPE_ANIMATION;
    h.width = WIDTH;
    h.height = HEIGHT;
    auto bytes = play::serialiseAnimHeader(h);
    std::memcpy(s.HeaderCopy, bytes.data(), bytes.size());
    play::IdentifyAdapter(*player);
    play::SetPlaybackMode(*player);
  }
  static machine::MachineConfig config(const char* adapter) {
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

  // The compressed body as the current file.
  void mapFile(const std::vector<uint8_t>& bytes) {
    char dir[] = "/tmp/bank-bench-XXXXXX";
    if (!mkdtemp(dir)) return;
    std::string host = std::string(dir) + "/BODY.BIN";
    FILE* f = std::fopen(host.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string dos = "C:";
    for (char c : host) dos += c == '/' ? '\\' : c;
    uint16_t handle = 0, blocks = 0;
    play::MapFile(*player, dos.c_str(), handle, blocks);
    player->state.CurrentFile = handle;
    player->state.FileBlockCount = blocks;
    unlink(host.c_str());
    rmdir(dir);
  }

  testing_support::FakeHost host;
  machine::Machine machine;
  machine::Process process;
  std::unique_ptr<play::Player> player;
};

// The banks a decoder asks for in one full frame, in order.
std::vector<uint8_t> BankCallsOfAFrame() {
  std::vector<uint8_t> calls;
  for (uint32_t y = 0; y < HEIGHT; ++y) {
    uint32_t start = y * WIDTH;
    calls.push_back(uint8_t(start >> 16));
    if ((start & 0xFFFF) + WIDTH > 0x10000) calls.push_back(uint8_t((start >> 16) + 1));
  }
  return calls;
}

// Seconds per call of `f` over about 10 ms.
template <class F>
double SecondsPer(F& f) {
  using Clock = std::chrono::steady_clock;
  size_t calls = 0;
  auto start = Clock::now();
  std::chrono::duration<double> spent{};
  do {
    f();
    ++calls;
    spent = Clock::now() - start;
  } while (spent.count() < 0.01);
  return spent.count() / double(calls);
}

enum class Frame { ByteRun, LineDelta };

// The frame's body and the decoder that draws it from the ExpandBuffer.
struct FrameBody {
  tools::Body body;
  uint32_t (*draw)(play::Player&, std::span<const uint8_t>);
};

FrameBody BodyOf(Frame frame) {
  if (frame == Frame::ByteRun) {
    return {tools::encodeByteRun(tools::cartoonFrames(WIDTH, HEIGHT, 1, 3)[0].picture), play::DecodeByteRun};
  }
  // Every line changes: a band of the whole rectangle.
  auto frames = tools::ditheredFrames(WIDTH, HEIGHT, 2, 3);
  auto bands = tools::encodeLineDelta(&frames[0].picture, frames[1].picture);
  return {bands.front(), play::DecodeLineDelta};
}

// Decode, draw alone and the bank calls, measured in turns and the best of
// each kept, so that a busy moment of the machine does not fall on one alone.
void BankShareOfADecodedFrame(benchmark::State& state, const char* adapter, Frame frame) {
  Board board(adapter);
  play::Player& p = *board.player;
  FrameBody body = BodyOf(frame);
  board.mapFile(tools::lzssCompress(body.body));
  auto decode = [&] {
    p.state.WindowBlock = 0;
    play::LoadWindow(p);
    play::Expansion e = play::ExpandChunk(p, 0);
    body.draw(p, p.expandBuffer().first(e.size));
  };
  auto draw = [&] { body.draw(p, body.body); };
  std::vector<uint8_t> calls = BankCallsOfAFrame();
  auto select = [&] {
    for (uint8_t bank : calls) play::SelectBank(p, bank);
  };
  double decodeSeconds = 1e9, drawSeconds = 1e9, selectSeconds = 1e9;
  for (auto _ : state) {
    for (int turn = 0; turn < 7; ++turn) {
      decodeSeconds = std::min(decodeSeconds, SecondsPer(decode));
      drawSeconds = std::min(drawSeconds, SecondsPer(draw));
      selectSeconds = std::min(selectSeconds, SecondsPer(select));
    }
    state.SetIterationTime(decodeSeconds);
  }
  state.counters["decode_us"] = decodeSeconds * 1e6;
  state.counters["draw_us"] = drawSeconds * 1e6;
  state.counters["select_us"] = selectSeconds * 1e6;
  state.counters["pct_of_decode"] = 100.0 * selectSeconds / decodeSeconds;
  state.counters["pct_of_draw"] = 100.0 * selectSeconds / drawSeconds;
  state.counters["body_bytes"] = double(body.body.size());
}

void Register() {
  for (const char* adapter : {"vesa", "video7", "trident", "chipstech"}) {
    for (auto [name, frame] : {std::pair{"byterun", Frame::ByteRun}, std::pair{"linedelta", Frame::LineDelta}}) {
      std::string title = std::string("BankShareOfADecodedFrame/") + adapter + "/" + name;
      benchmark::RegisterBenchmark(title.c_str(), BankShareOfADecodedFrame, adapter, frame)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
