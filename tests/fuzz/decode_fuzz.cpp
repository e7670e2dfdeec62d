// Arbitrary bytes as an animation file: mapped through the block store and
// played frame record by frame record through the decoders, on a machine with
// a fake host. Beyond the sanitizers, every input must leave unchanged all
// display memory outside the shown rectangle and all of the program image
// that is neither the state record, the scratch area, the FileWindow nor the
// ExpandBuffer. The machine and the player are set up once and put back
// between inputs.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
#include "tests/fuzz/FuzzMachine.h"

namespace {

constexpr uint8_t UNTOUCHED = 0xA5;
constexpr uint32_t RECORDS_PER_PASS = 16;
constexpr uint32_t CLEAR_AT_END = 0x10000;  // a bit of the header's file size
constexpr const char* INPUT_NAME = "INPUT.FLC";
constexpr uint64_t REPLAY_EVERY = 256;

struct Region {
  uint32_t from, to;  // linear, half open
};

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

bool SameAsKept(const machine::Memory& m, const std::vector<Region>& regions, const std::vector<uint8_t>& kept) {
  size_t at = 0;
  for (const Region& r : regions) {
    if (std::memcmp(m.data() + r.from, kept.data() + at, r.to - r.from) != 0) return false;
    at += r.to - r.from;
  }
  return true;
}

bool Untouched(const uint8_t* from, size_t n) {
  static const std::vector<uint8_t> pattern(play::BANK_BYTES, UNTOUCHED);
  for (size_t done = 0; done < n; done += pattern.size())
    if (std::memcmp(from + done, pattern.data(), std::min(pattern.size(), n - done)) != 0) return false;
  return true;
}

void Fail(const char* what) {
  std::fprintf(stderr, "display memory written %s\n", what);
  std::abort();
}

// Bytes [from, to) of display memory, where they lie outside the rectangle.
void CheckOutside(const uint8_t* vram, uint32_t from, uint32_t to, const play::Placement& place) {
  constexpr uint32_t W = play::SCREEN_WIDTH;
  uint32_t top = std::min<uint32_t>(place.originY, play::SCREEN_HEIGHT);
  uint32_t bottom = std::min<uint32_t>(place.originY + place.shownHeight, play::SCREEN_HEIGHT);
  uint32_t left = std::min<uint32_t>(place.originX, W);
  uint32_t right = std::min<uint32_t>(place.originX + place.shownWidth, W);
  // What of [a, b) lies in [from, to), checked.
  auto clipped = [&](uint32_t a, uint32_t b) {
    a = std::max(a, from);
    b = std::min(b, to);
    return a >= b || Untouched(vram + a, b - a);
  };
  // The rows above the rectangle, then those below it with what follows the
  // frame, each in one piece.
  if (!clipped(0, top * W)) Fail("above the rectangle");
  if (!clipped(bottom * W, to)) Fail("below the rectangle or past the frame");
  // Beside it: a row's right margin and the next row's left margin lie side
  // by side, one piece each (the last reaches into the rows below, checked
  // already).
  uint32_t first = std::max(top, from / W), last = std::min(bottom, (to + W - 1) / W);
  for (uint32_t y = first; y < last; ++y)
    if ((y == first && !clipped(y * W, y * W + left)) || !clipped(y * W + right, (y + 1) * W + left)) {
      std::fprintf(stderr, "display memory written beside the rectangle in row %u or %u\n", y, y + 1);
      std::abort();
    }
}

// Only pages written since the reset can differ from what was kept (the
// fuzz machine compares the rest now and then), so only those are checked.
void CheckScreen(play::Player& p) {
  play::Placement place = play::PlacementOf(p);
  const machine::Vga& vga = p.machine.vga;
  vga.written().forEachRun([&](uint32_t from, uint32_t to) { CheckOutside(vga.pixels(), from, to, place); });
}

// Keys between frames, picked by a byte of the frame header that the player
// never reads; a few per input, since each uploads the whole DAC.
constexpr unsigned KEYS_PER_INPUT = 4;

void PressKey(play::Player& p, unsigned& keysLeft) {
  if (keysLeft == 0) return;
  --keysLeft;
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
bool PlayPass(play::Player& p, uint32_t records, bool& loopPointSaved, unsigned& keysLeft) {
  play::PlayerState& s = p.state;
  for (uint32_t i = 0; i < records; ++i) {
    if (!play::ReadFrameHeader(p)) return false;
    play::FrameHeader h = play::parseFrameHeader(s.FrameHeaderCopy);
    if (h.magic == play::FRAME_MAGIC && h.chunk_count != 0) play::DecodeFrameChunks(p);
    PressKey(p, keysLeft);
    if (!loopPointSaved) {
      loopPointSaved = true;
      s.LoopPointBlock = uint16_t(s.WindowBlock - 1);
      s.LoopPointPos = s.WindowPos;
    }
  }
  return true;
}

// The machine with the player's image, block store and playback mode, kept
// as it is before any input.
struct World {
  fuzzing::FuzzMachine fuzz{fuzzing::FuzzMachine::quietConfig(fuzzing::FuzzMachine::PLAYER_DISPLAY_KB)};

  machine::Process process;
  std::unique_ptr<play::Player> player;
  std::vector<Region> guarded;
  std::vector<uint8_t> image;  // the guarded parts as set up

  World() {
    machine::Machine& m = fuzz.m;
    process.psp = m.dosMemory.allocate(play::ImageLayout::TOTAL_PARAS, machine::DosMemory::OWNER_DOS).segment;
    player = std::make_unique<play::Player>(m, process);
    play::Player& p = *player;
    play::ResetPlayerState(p.state);
    if (!play::InitBlockStore(p) || !play::IdentifyAdapter(p)) std::abort();
    play::SetPlaybackMode(p);
    std::span<uint8_t> vram = m.vga.vram();
    std::memset(vram.data(), UNTOUCHED, vram.size());
    guarded = GuardedRegions(p);
    image = Snapshot(m.memory, guarded);
    // The input's file is there when kept, empty: each input is written into
    // the room the largest so far left, not into a new allocation whose
    // fresh pages fault in.
    fuzz.writeFile(INPUT_NAME, nullptr, 0);
    p.lastErrorText = nullptr;
    fuzz.keep();
  }
};

void Play(World& w, const std::string& name, size_t size) {
  play::Player& p = *w.player;
  play::PlayerState& s = p.state;
  uint16_t handle = 0, blocks = 0;
  if (!play::MapFile(p, name.c_str(), handle, blocks)) return;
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

  bool loopPointSaved = false;
  unsigned keysLeft = KEYS_PER_INPUT;
  // Longer inputs add work rather than paths: a pass plays at most this many records.
  uint32_t records = std::min<uint32_t>(uint32_t(header.frames) + 1, RECORDS_PER_PASS);
  if (PlayPass(p, records, loopPointSaved, keysLeft) && loopPointSaved) {
    // A second pass from the loop point, as a looped animation plays.
    s.WindowBlock = s.LoopPointBlock;
    play::LoadWindow(p);
    s.WindowPos = s.LoopPointPos;
    PlayPass(p, records - 1, loopPointSaved, keysLeft);
  }
  // The fade waits for 15 retraces of machine time, and the clear writes all
  // of the rectangle (which the reset then copies back): each only when the
  // header asks for it, in bits of the file size that the player never
  // reads. A black chunk reaches the same clear after any decoder's work.
  if ((header.file_size & 0xFFFF) == 0xFADE) play::FadeOut(p);
  if (header.file_size & CLEAR_AT_END) play::FillBlack(p);
  if (!SameAsKept(p.machine.memory, w.guarded, w.image)) {
    std::fprintf(stderr, "the program image was written outside the decoder's buffers\n");
    std::abort();
  }
  CheckScreen(p);
}

// What a run left: machine memory, display memory, the DAC, machine time and
// what the player printed.
uint64_t Outcome(World& w) {
  machine::Machine& m = w.fuzz.m;
  auto hashOf = [](const void* from, size_t n) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(from), n));
  };
  auto dac = m.vga.palette();
  uint64_t h = hashOf(std::as_const(m.memory).data(), size_t(m.config.conventionalKb) * 1024);
  h = h * 31 + hashOf(m.vga.pixels(), m.vga.vramSize());
  h = h * 31 + hashOf(dac.data(), dac.size());
  h = h * 31 + uint64_t(m.clock.now());
  return h * 31 + std::hash<std::string>{}(w.fuzz.host.err);
}

void Run(World& w, const uint8_t* data, size_t size) {
  w.fuzz.reset();
  // What the player keeps outside machine memory, as set up: an error text
  // an input left pending would be printed by the next one.
  w.player->lastErrorText = nullptr;
  Play(w, w.fuzz.writeFile(INPUT_NAME, data, size), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  static uint64_t runs = 0;
  Run(world, data, size);
  // Now and then an input runs again straight after itself: it must leave
  // the same both times, or its run depended on what the input before it
  // left behind (anything the reset does not put back).
  if (++runs % REPLAY_EVERY == 0) {
    uint64_t first = Outcome(world);
    Run(world, data, size);
    if (Outcome(world) != first) {
      std::fprintf(stderr, "the input ran differently after another input than after itself\n");
      std::abort();
    }
  }
  return 0;
}
