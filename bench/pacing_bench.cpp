// Frame pacing in real time: how far each frame starts from its deadline.
// Plays a 70 ms-per-frame animation on a real-time machine and reports the
// median and 99th percentile of |frame start - deadline| in microseconds.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/lib/PosixHost.h"
#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/top/Startup.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/SamplePictures.h"

namespace {

// Records the host's clock at every frame event; writes nothing to the terminal.
class TimingHost : public host::PosixHost {
 public:
  void writeOutput(machine::OutputStream, std::span<const uint8_t>) override {}
  void mark(machine::MarkEvent event, std::string_view, const machine::Screen&) override {
    if (event == machine::MarkEvent::Frame) frameTimes.push_back(monotonicNanos());
  }
  std::vector<int64_t> frameTimes;
};

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[size_t(std::min<double>(double(v.size() - 1), std::floor(q * double(v.size()))))];
}

bool ParseFrames(const char* text, unsigned& frames) {
  char* end = nullptr;
  errno = 0;
  unsigned long n = std::strtoul(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || n < 3 || n > 100000) return false;
  frames = unsigned(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned frames = 100;
  if (argc > 2 || (argc == 2 && !ParseFrames(argv[1], frames))) {
    std::fprintf(stderr, "usage: pacing_bench [FRAMES]   (FRAMES from 3 to 100000, default 100)\n");
    return 2;
  }
  tools::WriterOptions options;
  options.speed = 70;
  auto written = tools::writeAnimation(tools::cartoonFrames(640, 480, frames, 3), options);
  if (!written.ok()) {
    std::fprintf(stderr, "pacing_bench: the animation could not be written\n");
    return 1;
  }
  std::string path = "/tmp/flick-pacing.ct";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.file.data()),
                                              std::streamsize(written.file.size()));

  TimingHost timing;
  machine::MachineConfig config;
  config.time = machine::TimeMode::Real;
  machine::Machine pc(timing, config);
  pc.run("C:\\PLAY.EXE", " C:" + std::string("\\tmp\\flick-pacing.ct"), play::ImageLayout::TOTAL_PARAS,
         [&](const machine::Process& p) { play::ProcessEntry(pc, p); });
  std::remove(path.c_str());

  // Frame k starts one period after frame k-1 started; the frame event comes
  // after decoding, whose time is alike from frame to frame.
  const double period = 328.0 * 65536 / 256 / 1193181.667 * 1e6;  // 70 ms in TimeUnits, in microseconds
  std::vector<double> offsets;
  double earliest = 0;  // the most a frame started before its deadline
  for (size_t k = 2; k < timing.frameTimes.size(); ++k) {
    double late = double(timing.frameTimes[k] - timing.frameTimes[k - 1]) / 1000.0 - period;
    offsets.push_back(std::fabs(late));
    earliest = std::max(earliest, -late);
  }
  if (offsets.empty()) {
    std::fprintf(stderr, "pacing_bench: the player showed %zu frames, too few to time\n", timing.frameTimes.size());
    return 1;
  }
  if (std::getenv("FLICK_PACING_LIST"))
    for (size_t k = 1; k < timing.frameTimes.size(); ++k)
      std::printf("%zu %.0f\n", k, double(timing.frameTimes[k] - timing.frameTimes[k - 1]) / 1000.0);
  std::printf("frames %zu  period %.1f us  |start - deadline|: median %.1f us  p99 %.1f us  max %.1f us"
              "  most early %.1f us\n",
              timing.frameTimes.size(), period, percentile(offsets, 0.5), percentile(offsets, 0.99),
              percentile(offsets, 1.0), earliest);
  return 0;
}
