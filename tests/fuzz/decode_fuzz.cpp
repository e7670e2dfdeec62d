// Arbitrary bytes as an animation file: mapped through the block store and
// played frame record by frame record through the decoders, on a machine with
// a fake host. Beyond the sanitizers, every input must leave unchanged all
// display memory outside the shown rectangle and all of the program image
// that is neither the state record, the scratch area, the FileWindow nor the
// ExpandBuffer.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Cpu.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/Palette.h"
#include "play/core/PaletteState.h"
#include "play/decode/Placement.h"
#include "play/decode/ScreenDecoders.h"
#include "play/decode/Window.h"
#include "play/store/BlockStore.h"
#include "play/video/Adapter.h"
#include "tests/support/FakeHost.h"

namespace {

constexpr uint8_t UNTOUCHED = 0xA5;

struct Region {
  uint32_t from, to;  // linear, half open
};

// The file the inputs are written to, in a directory of this process's own
// that goes when the process ends normally (libFuzzer's runs end by exit).
class InputFile {
 public:
  InputFile() {
    char dir[] = "/tmp/decode_fuzz.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    dir_ = dir;
    path_ = dir_ + "/INPUT.FLC";
  }
  ~InputFile() {
    ::unlink(path_.c_str());
    ::rmdir(dir_.c_str());
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path();
}

void WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

// Parts of the program image the decoders must not write.
std::vector<Region> GuardedRegions(const play::Player& p) {
  using L = play::ImageLayout;
  uint32_t image = machine::linearOf(p.process.psp, 0);
  uint32_t data = machine::linearOf(p.dataSeg, 0);
  return {{image, data},
          {data + uint32_t(sizeof(play::PlayerState)), data + L::SCRATCH_OFFSET},
          {data + L::SCRATCH_OFFSET + L::SCRATCH_BYTES, data + L::FILE_WINDOW_OFFSET},
          {data + L::FILE_WINDOW_OFFSET + L::FILE_WINDOW_BYTES, data + 0x10000}};
}

std::vector<uint8_t> Snapshot(const machine::Memory& m, const std::vector<Region>& regions) {
  std::vector<uint8_t> out;
  for (const Region& r : regions) out.insert(out.end(), m.data() + r.from, m.data() + r.to);
  return out;
}

bool Untouched(const uint8_t* from, size_t n) {
  static const std::vector<uint8_t> pattern(play::BANK_BYTES, UNTOUCHED);
  for (size_t done = 0; done < n; done += pattern.size())
    if (std::memcmp(from + done, pattern.data(), std::min(pattern.size(), n - done)) != 0) return false;
  return true;
}

void CheckScreen(play::Player& p) {
  play::Placement place = play::PlacementOf(p);
  const uint8_t* vram = p.machine.vga.vram().data();
  for (uint32_t y = 0; y < play::SCREEN_HEIGHT; ++y) {
    const uint8_t* row = vram + y * play::SCREEN_WIDTH;
    bool shown = y >= place.originY && y < place.originY + place.shownHeight;
    uint32_t left = shown ? place.originX : play::SCREEN_WIDTH;
    uint32_t right = shown ? place.originX + place.shownWidth : play::SCREEN_WIDTH;
    if (!Untouched(row, left) || !Untouched(row + right, play::SCREEN_WIDTH - right)) {
      std::fprintf(stderr, "display memory written outside the rectangle in row %u\n", y);
      std::abort();
    }
  }
  uint32_t frame = play::SCREEN_WIDTH * play::SCREEN_HEIGHT;
  if (!Untouched(vram + frame, p.machine.vga.vramSize() - frame)) {
    std::fprintf(stderr, "display memory written past the frame\n");
    std::abort();
  }
}

// Keys between frames, picked by a byte of the frame header that the player never reads.
void PressKey(play::Player& p) {
  switch (p.state.FrameHeaderCopy[8] % 8) {
    case 1: play::BrightenPalette(p); break;
    case 2: play::DimPalette(p); break;
    case 3: play::ResetPalette(p); break;
    case 4:
      p.state.palette.GreyMode ^= 0xFFFF;
      play::ResetPalette(p);
      break;
    default: break;
  }
}

// A pass over `records` frame records; false when the data ran out first.
bool PlayPass(play::Player& p, uint32_t records, bool& loopPointSaved) {
  play::PlayerState& s = p.state;
  for (uint32_t i = 0; i < records; ++i) {
    if (!play::ReadFrameHeader(p)) return false;
    play::FrameHeader h = play::parseFrameHeader(s.FrameHeaderCopy);
    if (h.magic == play::FRAME_MAGIC && h.chunk_count != 0) play::DecodeFrameChunks(p);
    PressKey(p);
    if (!loopPointSaved) {
      loopPointSaved = true;
      s.LoopPointBlock = uint16_t(s.WindowBlock - 1);
      s.LoopPointPos = s.WindowPos;
    }
  }
  return true;
}

void Play(play::Player& p, size_t size) {
  play::PlayerState& s = p.state;
  uint16_t handle = 0, blocks = 0;
  if (!play::MapFile(p, InputPath().c_str(), handle, blocks)) return;
  s.CurrentFile = handle;
  s.FileBlockCount = blocks;
  s.CpuClass = uint16_t(0x0086 + 0x100 * (size % 4));
  s.CpuRow = play::CpuRowFor(s.CpuClass);
  s.WindowBlock = 0;
  play::LoadWindow(p);
  std::span<const uint8_t> start = play::WindowData(p, 0);
  std::memcpy(s.HeaderCopy, start.data(), std::min(start.size(), sizeof s.HeaderCopy));
  play::AnimHeader header = play::parseAnimHeader(s.HeaderCopy);
  s.CentreOffsetX = uint16_t((640 - header.width) / 2);
  s.CentreOffsetY = uint16_t((480 - header.height) / 2);
  s.WindowPos = header.firstFramePosition();

  std::vector<Region> guarded = GuardedRegions(p);
  std::vector<uint8_t> before = Snapshot(p.machine.memory, guarded);
  bool loopPointSaved = false;
  uint32_t records = uint32_t(header.frames) + 1;
  if (PlayPass(p, records, loopPointSaved) && loopPointSaved) {
    // A second pass from the loop point, as a looped animation plays.
    s.WindowBlock = s.LoopPointBlock;
    play::LoadWindow(p);
    s.WindowPos = s.LoopPointPos;
    PlayPass(p, records - 1, loopPointSaved);
  }
  // The fade waits for 15 retraces of machine time: only when asked for.
  if ((header.file_size & 0xFFFF) == 0xFADE) play::FadeOut(p);
  play::FillBlack(p);
  if (Snapshot(p.machine.memory, guarded) != before) {
    std::fprintf(stderr, "the program image was written outside the decoder's buffers\n");
    std::abort();
  }
  CheckScreen(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  testing_support::FakeHost host;
  machine::MachineConfig config;
  config.time = machine::TimeMode::Virtual;
  config.emsKb = 0;  // blocks stay in conventional memory: the decoders see no difference
  machine::Machine m(host, config);
  machine::Process process;
  process.psp = m.dosMemory.allocate(play::ImageLayout::TOTAL_PARAS, machine::DosMemory::OWNER_DOS).segment;
  play::Player p(m, process);
  std::memset(&p.state, 0, sizeof p.state);
  p.state.CurrentBank = 0xFF;
  play::InitPaletteState(p.state.palette);
  if (!play::InitBlockStore(p) || !play::IdentifyAdapter(p)) std::abort();
  play::SetPlaybackMode(p);
  std::span<uint8_t> vram = m.vga.vram();
  std::memset(vram.data(), UNTOUCHED, vram.size());
  Play(p, size);
  return 0;
}
