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

#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "play/decode/Expander.h"
#include "play/decode/ScreenDecoders.h"
#include "play/decode/Window.h"
#include "tools/lib/LzssCompressor.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"

namespace {

constexpr uint16_t WIDTH = 640, HEIGHT = 480;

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
  // The player as PlayFile leaves it, with a full-screen animation.
  bench::BenchPlayer board(adapter);
  board.placeAnimation(WIDTH, HEIGHT);
  play::Player& p = board.player;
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
    auto best = bench::BestSecondsPer(decode, draw, select);
    decodeSeconds = std::min(decodeSeconds, best[0]);
    drawSeconds = std::min(drawSeconds, best[1]);
    selectSeconds = std::min(selectSeconds, best[2]);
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
