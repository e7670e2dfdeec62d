// The animation writer's output size against zlib at level 9 on the same
// frames, and the speed of its compressor.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "tools/lib/AnimReader.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/LzssCompressor.h"
#include "tools/lib/SamplePictures.h"

using namespace tools;

namespace {

constexpr unsigned FRAMES = 12;

// The values are passed as benchmark arguments and index the names in contentName, so the two
// orders must agree. DenseRange(CARTOON, NOISE) relies on their being consecutive.
enum Content { CARTOON, DITHERED, NOISE };

const char* contentName(int content) {
  static const char* names[] = {"cartoon", "dithered", "noise"};
  return names[content];
}

// The first call builds all three sets, even when a filter selects one content. The benchmarks
// call this before their timed loops, and the references stay valid because the sets are static.
const std::vector<AnimFrame>& frames(int content) {
  static const std::vector<AnimFrame> cartoon = cartoonFrames(640, 480, FRAMES, 1);
  static const std::vector<AnimFrame> dithered = ditheredFrames(640, 480, FRAMES, 1);
  static const std::vector<AnimFrame> noise = [] {
    std::vector<AnimFrame> out;
    for (uint32_t s = 0; s < 2; ++s) out.push_back({noisePicture(640, 480, s), randomPalette(s)});
    return out;
  }();
  return content == CARTOON ? cartoon : content == DITHERED ? dithered : noise;
}

size_t zlibSize(const std::vector<uint8_t>& data) {
  // size goes in as the capacity of the output, the worst case for this input, and compress2
  // replaces it with the compressed length. A failure is reported as 0.
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK) return 0;
  return size;
}

// Each frame, palette and pixels, deflated on its own at level 9.
size_t zlibFramesSize(const std::vector<AnimFrame>& fs) {
  size_t total = 0;
  for (const AnimFrame& f : fs) {
    // One 640x480 frame gives 768 palette bytes and 307,200 pixels, 307,968 bytes in all.
    std::vector<uint8_t> raw;
    for (const Rgb& c : f.palette) raw.insert(raw.end(), {c.r, c.g, c.b});
    raw.insert(raw.end(), f.picture.pixels.begin(), f.picture.pixels.end());
    total += zlibSize(raw);
  }
  return total;
}

// Only writeAnimation is timed. The file of the last iteration is kept for the size counters,
// which are worked out after the loop.
void BM_WriterSize(benchmark::State& state) {
  const auto& fs = frames(int(state.range(0)));
  state.SetLabel(contentName(int(state.range(0))));
  std::vector<uint8_t> file;
  for (auto _ : state) {
    file = writeAnimation(fs).file;
    benchmark::DoNotOptimize(file.data());
  }
  const double written = double(file.size());
  const double zlib = double(zlibFramesSize(fs));
  // The ring frame has no counterpart among zlib's frames.
  AnimReading reading = readAnimation(file, AnimFrame{Picture(640, 480), {}});
  // The ring frame is taken as everything from the last record's offset to the end of the file:
  // 100,000 bytes with that record at 92,000 give 8,000. If the file cannot be read back, ring is
  // 0 and both ratios come out equal.
  const double ring = reading.ok() ? double(file.size() - reading.records.back().offset) : 0;
  state.counters["frames"] = double(fs.size());
  state.counters["writer_bytes"] = written;
  state.counters["ring_frame_bytes"] = ring;
  state.counters["writer_without_ring_over_zlib9"] = (written - ring) / zlib;
  state.counters["zlib9_bytes"] = zlib;
  state.counters["writer_over_zlib9"] = written / zlib;
  // This flag multiplies by the iterations and divides by the time: 12 frames over 10 iterations
  // in 2 s show as 60.
  state.counters["frames_per_s"] = benchmark::Counter(double(fs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriterSize)->DenseRange(CARTOON, NOISE)->Unit(benchmark::kMillisecond);

// One 640x480 picture through the compressor, at the chain length the
// writer ranks candidates with (4), the default (64) and a long one.
void BM_LzssCompress(benchmark::State& state) {
  const std::vector<uint8_t>& input = frames(int(state.range(0)))[0].picture.pixels;
  LzssCompressor compressor(LzssOptions{unsigned(state.range(1))});
  state.SetLabel(contentName(int(state.range(0))));
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // clear() keeps the capacity, so later iterations do not pay again for growing the buffer.
    out.clear();
    compressor.compress(input, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
  state.counters["lzss_bytes"] = double(out.size());
  state.counters["zlib9_bytes"] = double(zlibSize(input));
  state.counters["lzss_over_zlib9"] = double(out.size()) / double(zlibSize(input));
}
// Nine runs: range(0) is the content, range(1) the chain length.
BENCHMARK(BM_LzssCompress)->ArgsProduct({{CARTOON, DITHERED, NOISE}, {4, 64, 256}})->Unit(benchmark::kMillisecond);

// zlib level 9 on the same picture, for the speed comparison.
void BM_ZlibCompress9(benchmark::State& state) {
  const std::vector<uint8_t>& input = frames(int(state.range(0)))[0].picture.pixels;
  state.SetLabel(contentName(int(state.range(0))));
  // The time includes allocating and zeroing zlibSize's output buffer on every iteration.
  for (auto _ : state) benchmark::DoNotOptimize(zlibSize(input));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_ZlibCompress9)->DenseRange(CARTOON, NOISE)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
