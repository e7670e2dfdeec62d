// Reading every block of a 30 MB file through the block store, on the
// default machine (640 KB conventional, 4 MB expanded memory), against a
// plain sequential read of the same file in 16 KB pieces. The store should
// reach at least half the plain read's rate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/store/BlockStore.h"
#include "tests/support/FakeHost.h"

namespace {

// 30 MiB is 31,457,280 bytes, or 1,920 pieces of 16 KB. Both benchmarks multiply their iterations
// by this constant, so each iteration must read the whole file for the reported rates to hold.
constexpr size_t FILE_BYTES = 30u * 1024 * 1024;
constexpr char FILE_NAME[] = "bench.flc";
// PLAIN and STORE are both the registered benchmark names and the keys under which RatioReporter
// looks up the times, so the registration and the lookup have to share them.
constexpr char PLAIN[] = "PlainSequentialRead";
constexpr char STORE[] = "GetBlockEveryBlock";

// The file, made once in a directory of its own.
class BenchFile {
 public:
  BenchFile() {
    std::string templ = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside templ's own buffer and returns a pointer to it, which is
    // why templ is a mutable string.
    dir_ = ::mkdtemp(templ.data());
    std::vector<uint8_t> bytes(FILE_BYTES);
    // The product alone would repeat every 256 bytes. Adding i >> 12 shifts each 4 KB stretch by
    // one: byte 0 is 0, while byte 4096 is 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 131 + (i >> 12));
    FILE* f = std::fopen(path().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~BenchFile() { std::filesystem::remove_all(dir_); }
  const std::string& dir() const { return dir_; }
  std::string path() const { return dir_ + "/" + FILE_NAME; }

 private:
  std::string dir_;
};

BenchFile& File() {
  // Built on the first call and destroyed at normal process exit, which removes the directory.
  static BenchFile file;
  return file;
}

void PlainSequentialRead(benchmark::State& state) {
  std::vector<uint8_t> buffer(play::BLOCK_SIZE);
  uint64_t sum = 0;
  for (auto _ : state) {
    int fd = ::open(File().path().c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) sum += buffer[size_t(n) - 1];
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FILE_BYTES));
}

void GetBlockEveryBlock(benchmark::State& state) {
  uint64_t sum = 0;
  for (auto _ : state) {
    // A new machine for each iteration means that no block is still held from the one before.
    testing_support::FakeHost host;
    machine::Machine pc(host, machine::MachineConfig{});
    pc.files.setCurrentHostDirectory(File().dir());
    pc.run("C:\\PLAY.EXE", "", play::ImageLayout::TOTAL_PARAS, [&](const machine::Process& process) {
      pc.dosMemory.resize(process.psp, play::ImageLayout::TOTAL_PARAS);
      play::Player p(pc, process);
      play::ResetPlayerState(p.state);
      uint16_t mapped = 0, count = 0;
      if (!play::InitBlockStore(p) || !play::MapFile(p, FILE_NAME, mapped, count)) {
        state.SkipWithError("the file could not be mapped");
        return;
      }
      // The clock starts after the mapping, so building the machine and opening the file stay out
      // of the time passed to SetIterationTime.
      auto start = std::chrono::steady_clock::now();
      for (uint16_t n = 0; n < count; ++n) {
        machine::FarPtr bytes;
        uint16_t size;
        if (!play::GetBlock(p, mapped, n, bytes, size)) {
          state.SkipWithError("a block could not be fetched");
          return;
        }
        // Touches the last byte of each block, as the plain read does with each piece: for 16,384
        // bytes, offset 16,383.
        sum += pc.memory.read8(bytes.linear() + size - 1u);
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FILE_BYTES));
}

// Wall-clock time here matches the steady_clock time of the store run; CPU time would leave out
// waiting for the disk.
BENCHMARK(PlainSequentialRead)->Name(PLAIN)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GetBlockEveryBlock)->Name(STORE)->Unit(benchmark::kMillisecond)->UseManualTime();

// The console report, and at the end the two rates side by side.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps the time of each successful run by name and skips aggregates such as means. With
  // repetitions the last one wins.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark filter or a failed run can leave one time out, and then there is no ratio to
    // print.
    if (!seconds_.count(PLAIN) || !seconds_.count(STORE)) return;
    // Both read the same bytes, so the rates compare as the times do (same unit).
    double plain = seconds_[PLAIN], store = seconds_[STORE];
    // Expects milliseconds, the unit both benchmarks are registered with: 15 ms gives 30 / 0.015 =
    // 2000 MB/s.
    auto rate = [](double ms) { return double(FILE_BYTES) / (1024.0 * 1024.0) / (ms / 1000.0); };
    std::printf("plain read %.0f MB/s, store %.0f MB/s, store/plain %.2f (target 0.50 or more)\n", rate(plain),
                rate(store), plain / store);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Creates the file before any benchmark runs, so that no timed loop pays for writing it.
  File();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
