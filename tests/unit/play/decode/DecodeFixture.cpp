/*
 * Builds a player on a simulated machine and gives the decoder tests their way in and out. Files
 * go in through mapFile, startAnimation and playRecord, in that order, while placeAnimation sets
 * up only the header copy and offsets for decoders called directly. Results are read from display
 * memory, from the DAC and from the port spy, which passes on each access it records.
 */
#include "tests/unit/play/decode/DecodeFixture.h"

#include <cstring>

#include "play/core/Errors.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/FrameChunks.h"
#include "play/decode/Window.h"
#include "play/store/BlockStore.h"
#include "play/video/Adapter.h"
#include "tools/lib/AnimBuilder.h"

namespace decode_test {

namespace {

constexpr uint16_t DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9, INPUT_STATUS = 0x3DA;

// Claims the memory of the whole program image and uses its first segment as the PSP. It runs
// while the fixture's members are being built, because the player needs the finished process.
machine::Process processOn(machine::Machine& m) {
  machine::Process p;
  p.psp = m.dosMemory.allocate(play::ImageLayout::TOTAL_PARAS, machine::DosMemory::OWNER_DOS).segment;
  return p;
}

}  // namespace

// Frames and chunks are written in the order given. The frame count is a 16-bit field, so the list
// must stay below 65536 entries.
std::vector<uint8_t> animationFile(uint16_t width, uint16_t height, const std::vector<std::vector<Chunk>>& frames) {
  tools::AnimBuilder b;
  play::AnimHeader h;
  h.type = play::TYPE_ANIMATION;
  h.frames = uint16_t(frames.size());
  h.width = width;
  h.height = height;
  h.speed = 70;
  h.frame1_offset = play::ANIM_HEADER_SIZE;
  b.header(h);
  for (const auto& frame : frames) {
    b.beginFrame();
    for (const Chunk& c : frame) b.chunk(c.type, c.body);
    b.endFrame();
  }
  return b.finish();
}

uint8_t VgaPortSpy::in(uint16_t port) {
  uint8_t v = vga_.in(port);
  if (port == INPUT_STATUS) {
    bool retrace = (v & 0x08) != 0;
    // A start is a status read with bit 3 set that follows one with it clear. Because lastRetrace_
    // begins as true, a retrace already running at the first read is not counted as a start.
    if (retrace && !lastRetrace_) {
      ++retraceStarts;
      sawStartSinceUpload_ = true;
    }
    lastRetrace_ = retrace;
  }
  return v;
}

void VgaPortSpy::out(uint16_t port, uint8_t value) {
  if (port == DAC_WRITE_INDEX) {
    // A write to the index port opens a new upload. It counts as timed to a retrace only if a
    // start was seen since the upload before and the retrace is still on.
    uploads.push_back(Upload{value, {}, sawStartSinceUpload_ && vga_.inRetrace(), cpu_.interruptsEnabled()});
    // Cleared here so that a second upload within the same retrace is not marked as at its start.
    sawStartSinceUpload_ = false;
  } else if (port == DAC_DATA && !uploads.empty()) {
    // Data bytes join the latest upload; those sent before any index write still reach the VGA but
    // are not recorded.
    uploads.back().data.push_back(value);
  }
  vga_.out(port, value);
}

DecodeFixture::DecodeFixture(machine::MachineConfig config)
    : machine(host, config),
      process(processOn(machine)),
      player(machine, process),
      state(player.state),
      spy_(machine.vga, machine.cpu) {
  // As start-up leaves the state record.
  play::ResetPlayerState(state);
  state.CpuClass = 0x0386;
  state.CpuRow = 3;
  EXPECT_TRUE(play::InitBlockStore(player));
  // As playback finds the display.
  EXPECT_TRUE(play::IdentifyAdapter(player)) << config.adapter;
  play::SetPlaybackMode(player);
  // The spy goes in after the mode is set, so its records hold none of the set-up's port traffic.
  // The two DAC ports are neighbours and share one mapping.
  machine.io.map(DAC_WRITE_INDEX, DAC_DATA, &spy_);
  machine.io.map(INPUT_STATUS, INPUT_STATUS, &spy_);
}

DecodeFixture::~DecodeFixture() = default;

void DecodeFixture::placeAnimation(uint16_t width, uint16_t height) {
  play::AnimHeader h;
  h.type = play::TYPE_ANIMATION;
  h.width = width;
  h.height = height;
  auto bytes = play::serialiseAnimHeader(h);
  std::memcpy(state.HeaderCopy, bytes.data(), bytes.size());
  // For a picture wider than 640 the difference is negative and wraps in 16 bits: 700 gives -30,
  // stored as 65506.
  state.CentreOffsetX = uint16_t((640 - width) / 2);
  state.CentreOffsetY = uint16_t((480 - height) / 2);
}

void DecodeFixture::paintBackground() {
  auto v = machine.vga.vram();
  for (uint32_t i = 0; i < v.size(); ++i) v[i] = background(i);
}

void DecodeFixture::mapFile(const std::vector<uint8_t>& bytes) {
  // Each file under a new name: the store keeps every file it has mapped.
  std::string name = "ANIM" + std::to_string(++filesMapped_) + ".FLC";
  dir_.write(name, bytes);
  uint16_t handle = 0, blocks = 0;
  ASSERT_TRUE(play::MapFile(player, dir_.dosPath(name).c_str(), handle, blocks)) << play::LastError(player);
  state.CurrentFile = handle;
  state.FileBlockCount = blocks;
  // LoadWindow is given only the player, so the file, its block count and the block number must be
  // in the state before the call.
  state.WindowBlock = 0;
  play::LoadWindow(player);
}

// Needs a mapped file with its window at block 0, where the header lies.
void DecodeFixture::startAnimation() {
  std::span<const uint8_t> window = play::WindowData(player, 0);
  ASSERT_GE(window.size(), play::ANIM_HEADER_SIZE);
  std::memcpy(state.HeaderCopy, window.data(), play::ANIM_HEADER_SIZE);
  play::AnimHeader h = play::parseAnimHeader(window);
  state.CentreOffsetX = uint16_t((640 - h.width) / 2);
  state.CentreOffsetY = uint16_t((480 - h.height) / 2);
  state.WindowPos = h.firstFramePosition();
}

void DecodeFixture::playFrame(uint16_t width, uint16_t height, const std::vector<Chunk>& chunks) {
  mapFile(animationFile(width, height, {chunks}));
  startAnimation();
  ASSERT_TRUE(playRecord());
}

bool DecodeFixture::playRecord() {
  if (!play::ReadFrameHeader(player)) return false;
  play::FrameHeader h = play::parseFrameHeader(state.FrameHeaderCopy);
  // A record with another magic or with no chunks decodes nothing, yet still counts as played and
  // returns true.
  if (h.magic == play::FRAME_MAGIC && h.chunk_count != 0) play::DecodeFrameChunks(player);
  return true;
}

Screen DecodeFixture::backgroundScreen() const {
  Screen s(640 * 480);
  for (uint32_t i = 0; i < s.size(); ++i) s[i] = background(i);
  return s;
}

// Does no clipping: the picture, moved by x0 and y0, must fit the 640x480 screen.
void put(Screen& screen, const tools::Picture& picture, uint32_t x0, uint32_t y0) {
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) screen[(y + y0) * 640 + x + x0] = picture.at(x, y);
}

::testing::AssertionResult DecodeFixture::screenIs(const Screen& expected) const {
  auto v = vram();
  for (uint32_t at = 0; at < v.size(); ++at) {
    // Display memory is larger than the expected screen; past its end the painted background must
    // still be there.
    uint8_t want = at < expected.size() ? expected[at] : background(at);
    if (v[at] != want)
      return ::testing::AssertionFailure()
             << "screen (" << at % 640 << ", " << at / 640 << ") holds " << int(v[at]) << ", expected " << int(want);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DecodeFixture::screenShows(const tools::Picture& expected) const {
  Screen s = backgroundScreen();
  // The offsets are taken as unsigned, so this suits only pictures that fit the screen.
  put(s, expected, state.CentreOffsetX, state.CentreOffsetY);
  return screenIs(s);
}

::testing::AssertionResult DecodeFixture::dacShows(const tools::Palette& palette) const {
  auto dac = machine.vga.palette();
  for (unsigned i = 0; i < 256; ++i) {
    const tools::Rgb& c = palette[i];
    // The DAC holds 6 bits a component, so 255 in the palette is expected as 63.
    uint8_t want[3] = {uint8_t(c.r >> 2), uint8_t(c.g >> 2), uint8_t(c.b >> 2)};
    for (unsigned k = 0; k < 3; ++k)
      if (dac[i * 3 + k] != want[k])
        return ::testing::AssertionFailure() << "DAC entry " << i << " component " << k << " is " << int(dac[i * 3 + k])
                                             << ", expected " << int(want[k]);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace decode_test
