#pragma once
// A player on a machine with a fake host, set up as start-up leaves it, with
// helpers to place an animation, map a file and look at display memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"
#include "tools/lib/Picture.h"

namespace decode_test {

// Counts what reaches the DAC and the input status register on its way to the VGA.
class VgaPortSpy : public machine::PortDevice {
 public:
  VgaPortSpy(machine::Vga& vga, const machine::CpuFlags& cpu) : vga_(vga), cpu_(cpu) {}
  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  struct Upload {
    uint8_t start = 0;
    std::vector<uint8_t> data;
    bool atRetraceStart = false;  // the first status read since the retrace began came before it
    bool interruptsEnabled = false;
  };
  std::vector<Upload> uploads;
  int retraceStarts = 0;  // status reads that saw a retrace begin

 private:
  machine::Vga& vga_;
  const machine::CpuFlags& cpu_;
  bool lastRetrace_ = true;
  bool sawStartSinceUpload_ = false;
};

// One chunk: its type word and its body, compressed by the builder when the
// type word says so.
struct Chunk {
  uint16_t type = 0;
  std::vector<uint8_t> body;
};

// An animation file of this size, one frame record per entry of `frames`.
std::vector<uint8_t> animationFile(uint16_t width, uint16_t height, const std::vector<std::vector<Chunk>>& frames);

// 640x480 pixels.
using Screen = std::vector<uint8_t>;
void put(Screen& screen, const tools::Picture& picture, uint32_t x0, uint32_t y0);

class DecodeFixture : public ::testing::Test {
 protected:
  // Virtual time; the adapter the configuration names, identified and in its playback mode.
  explicit DecodeFixture(machine::MachineConfig config = VirtualTime());
  ~DecodeFixture() override;

  static machine::MachineConfig VirtualTime() {
    machine::MachineConfig c;
    c.time = machine::TimeMode::Virtual;
    return c;
  }

  // The header copy of a width x height animation, centred as playback does.
  void placeAnimation(uint16_t width, uint16_t height);
  // Display memory set to a pattern that no decoder writes, so writes outside
  // their place show.
  void paintBackground();
  static uint8_t background(uint32_t linear) { return uint8_t(0xC0 | (linear * 7 % 61)); }

  // The file as CurrentFile, and the window loaded from block 0.
  void mapFile(const std::vector<uint8_t>& bytes);
  // The header copy from the window; WindowPos at the first frame record.
  void startAnimation();
  // Plays the next frame record as the playback loop does; false when no
  // record header could be read.
  bool playRecord();
  // mapFile, startAnimation and playRecord for a one-frame file of these chunks.
  void playFrame(uint16_t width, uint16_t height, const std::vector<Chunk>& chunks);

  uint8_t pixel(uint32_t x, uint32_t y) const { return vram()[y * 640 + x]; }
  std::span<const uint8_t> vram() const { return const_cast<machine::Vga&>(machine.vga).vram(); }
  Screen backgroundScreen() const;
  // The whole of display memory: `expected` in the frame, background past it.
  ::testing::AssertionResult screenIs(const Screen& expected) const;
  // Compares the screen with `expected` placed at the centring offsets and
  // the background everywhere else; reports the first difference.
  ::testing::AssertionResult screenShows(const tools::Picture& expected) const;
  // The DAC against a palette shown at normal brightness.
  ::testing::AssertionResult dacShows(const tools::Palette& palette) const;

  // The spy on the DAC and status ports; installed by the constructor.
  VgaPortSpy& spy() { return spy_; }

  testing_support::FakeHost host;
  machine::Machine machine;
  machine::Process process;
  play::Player player;
  play::PlayerState& state;

 private:
  VgaPortSpy spy_;
  testing_support::TempDir dir_;
  int filesMapped_ = 0;
};

}  // namespace decode_test
