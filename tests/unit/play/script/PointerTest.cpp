// The mouse pointer: its limits, drawing and restoring through the banks on
// several adapters, transparency, no screen access when nothing changed,
// the edge of the screen, and the palette remap of its images.
#include <gtest/gtest.h>

#include <cstring>

#include "play/script/Pointer.h"
#include "play/video/Adapter.h"
#include "tests/unit/play/video/VideoRig.h"

namespace {

using testing_support::VideoRig;

constexpr machine::Seg IMAGE_SEG = 0x6000;
constexpr uint16_t SHAPE = 0x1000;

struct PointerRig : VideoRig {
  explicit PointerRig(const std::string& adapter = "vesa", unsigned granularityKb = 64)
      : VideoRig(adapter, 1024, granularityKb) {
    play::Player& p = player;
    EXPECT_TRUE(play::IdentifyAdapter(p)) << adapter;
    play::SetPlaybackMode(p);
    p.state.script.ImageSegment = IMAGE_SEG;
    std::memset(image().data(), 0, play::SCRIPT_IMAGE_BYTES);
    area(0, 0, 640, 480);
    // A picture where every byte differs from its neighbours, and a shape with no 0.
    for (size_t i = 0; i < vram().size(); ++i) vram()[i] = uint8_t(i * 7 + i / 640);
    for (unsigned i = 0; i < play::POINTER_BYTES; ++i) image()[SHAPE + i] = uint8_t(1 + i % 200);
    player.state.script.DefaultShape = player.state.script.CurrentShape = SHAPE;
    screen.assign(vram().begin(), vram().end());
  }
  std::span<uint8_t> image() { return machine.memory.span(machine::linearOf(IMAGE_SEG, 0), play::SCRIPT_IMAGE_BYTES); }
  void area(uint16_t l, uint16_t t, uint16_t r, uint16_t b) {
    auto& s = player.state.script;
    s.PointerOn = 1;
    s.LeftLimit = l;
    s.TopLimit = t;
    s.RightLimit = uint16_t(r - 32);
    s.BottomLimit = uint16_t(b - 32);
  }
  // The mouse at screen pixel (x, y), then one TrackPointer.
  void track(int x, int y, uint8_t buttons = 0) {
    machine::InputEvent e;
    e.kind = machine::InputEvent::Kind::Mouse;
    e.x = int16_t(x);
    e.y = int16_t(y);
    e.buttons = buttons;
    host.events.push_back(e);
    play::TrackPointer(player, play::ScriptImage(player));
  }
  // Display memory differs from `screen` only inside the 32x32 square at
  // (x, y), where it shows the shape (colour 0 leaving the picture).
  void expectPointerAt(unsigned x, unsigned y) {
    size_t wrong = 0;
    for (size_t i = 0; i < 640 * 480; ++i) {
      unsigned col = unsigned(i % 640), row = unsigned(i / 640);
      uint8_t want = screen[i];
      if (col >= x && col < x + 32 && row >= y && row < y + 32) {
        uint8_t s = image()[SHAPE + (row - y) * 32 + (col - x)];
        if (s) want = s;
      }
      wrong += vram()[i] != want;
    }
    EXPECT_EQ(wrong, 0u) << "pointer at " << x << "," << y;
  }
  std::vector<uint8_t> screen;
};

TEST(Pointer, LimitsOfTheFullScreenAreaAndEvenRows) {
  PointerRig rig;
  auto& s = rig.player.state.script;
  struct Case {
    int mx, my;
    uint16_t x, y;
  } cases[] = {{639, 479, 608, 448}, {0, 0, 0, 0}, {100, 301, 100, 300}, {620, 100, 608, 100}};
  for (const Case& c : cases) {
    rig.track(c.mx, c.my);
    EXPECT_EQ(s.PositionX, c.x);
    EXPECT_EQ(s.PositionY, c.y);
  }
  for (int y = 0; y < 480; ++y) {
    rig.track(5, y);
    ASSERT_EQ(s.PositionY % 2, 0) << y;
  }
}

TEST(Pointer, AcrossA64KBoundaryOnEveryBankKind) {
  // Row 102 of the square at (240, 90) crosses 65,536 in its middle.
  struct Board {
    const char* adapter;
    unsigned granularityKb;
  } boards[] = {{"vesa", 64}, {"vesa", 4}, {"tseng4000", 64}, {"tseng3000", 64}, {"trident", 64},
                {"paradise", 64}, {"video7", 64}, {"ati", 64}, {"chipstech", 64}, {"oak", 64}};
  for (const Board& b : boards) {
    SCOPED_TRACE(testing::Message() << b.adapter << " " << b.granularityKb);
    PointerRig rig(b.adapter, b.granularityKb);
    rig.track(240, 90);
    rig.expectPointerAt(240, 90);
    rig.track(500, 204);  // row 204 crosses 131,072 at column 512
    rig.expectPointerAt(500, 204);
    rig.track(0, 0);
    rig.expectPointerAt(0, 0);
    play::HidePointer(rig.player);
    EXPECT_TRUE(std::equal(rig.screen.begin(), rig.screen.end(), rig.vram().begin())) << "all put back";
  }
}

TEST(Pointer, ColourZeroLeavesTheScreenAndComesBackUnchanged) {
  PointerRig rig;
  for (unsigned i = 0; i < play::POINTER_BYTES; i += 2) rig.image()[SHAPE + i] = 0;
  rig.track(300, 200);
  rig.expectPointerAt(300, 200);
  rig.track(10, 10);
  rig.expectPointerAt(10, 10);
}

TEST(Pointer, UnchangedPositionAndShapeTouchNoDisplayMemory) {
  PointerRig rig;
  rig.track(300, 200);
  uint32_t at = 200 * 640 + 300;
  rig.vram()[at] = 0xEE;  // the screen changes under the drawn pointer
  uint8_t bank = uint8_t(rig.player.state.CurrentBank);
  rig.track(300, 201);  // the same place: the driver counts half rows
  EXPECT_EQ(rig.vram()[at], 0xEE);
  EXPECT_EQ(rig.player.state.CurrentBank, bank);
}

TEST(Pointer, AnAreaBeyondTheScreenDrawsNothingOutsideIt) {
  PointerRig rig;
  rig.area(0, 0, 2000, 2000);
  rig.track(639, 479);  // the corner lands at (639, 478)
  EXPECT_EQ(rig.vram()[478 * 640 + 639], rig.image()[SHAPE]);
  EXPECT_EQ(rig.vram()[479 * 640 + 639], rig.image()[SHAPE + 32]);
  size_t changed = 0;
  for (size_t i = 0; i < rig.vram().size(); ++i) changed += rig.vram()[i] != rig.screen[i];
  EXPECT_EQ(changed, 2u) << "only the two pixels on the screen; no wrap to the next row";
  play::HidePointer(rig.player);
  EXPECT_TRUE(std::equal(rig.screen.begin(), rig.screen.end(), rig.vram().begin()));
}

TEST(Pointer, ForgetPutsTheBackgroundBackFirst) {
  PointerRig rig;
  rig.track(300, 200);
  play::ForgetPointer(rig.player);
  EXPECT_EQ(rig.player.state.script.Drawn, 0);
  EXPECT_TRUE(std::equal(rig.screen.begin(), rig.screen.end(), rig.vram().begin())) << "no ghost left";
}

struct RemapRig : PointerRig {
  static constexpr uint16_t IMAGES = 0x0200, PALETTE = 0x2000;
  explicit RemapRig(uint16_t count = 1) {
    auto img = image();
    img[6] = uint8_t(IMAGES), img[7] = uint8_t(IMAGES >> 8);
    img[8] = uint8_t(count), img[9] = 0;
    img[10] = uint8_t(PALETTE), img[11] = uint8_t(PALETTE >> 8);
    auto& master = player.state.palette.PaletteMaster;
    // Master c shows (c % 64, c / 64, 0); script colour i is master 255 - i exactly.
    for (unsigned c = 0; c < 256; ++c) {
      master[c][0] = uint16_t(4 * (c % 64) + 3);  // the low bits are dropped by the division
      master[c][1] = uint16_t(4 * (c / 64));
      master[c][2] = 0;
    }
    for (unsigned i = 0; i < 256; ++i) {
      img[PALETTE + 3 * i] = uint8_t((255 - i) % 64);
      img[PALETTE + 3 * i + 1] = uint8_t((255 - i) / 64);
      img[PALETTE + 3 * i + 2] = 0;
    }
    for (unsigned j = 0; j < play::POINTER_BYTES; ++j) img[IMAGES + play::POINTER_BYTES + j] = uint8_t(j % 256);
  }
  std::vector<uint8_t> shown() {
    auto s = image().subspan(IMAGES, play::POINTER_BYTES);
    return {s.begin(), s.end()};
  }
};

TEST(PointerRemap, NearestColoursAndRepeatable) {
  RemapRig rig;
  play::RemapPointerImages(rig.player, play::ScriptImage(rig.player));
  auto once = rig.shown();
  EXPECT_EQ(once[0], 0) << "transparent stays 0";
  EXPECT_EQ(once[1], 254) << "script colour 1 is master colour 254";
  EXPECT_EQ(once[255], 1) << "colour 255 equals master 0, which is never chosen: 1 and 64 are as near";
  play::RemapPointerImages(rig.player, play::ScriptImage(rig.player));
  EXPECT_EQ(rig.shown(), once) << "twice is once";
}

TEST(PointerRemap, MasterEntryZeroIsNeverChosenAndTiesGoLow) {
  RemapRig rig;
  auto img = rig.image();
  auto& master = rig.player.state.palette.PaletteMaster;
  // Script colour 5 equals master 0 exactly; masters 9 and 3 are equally near it.
  for (unsigned k = 0; k < 3; ++k) {
    img[RemapRig::PALETTE + 15 + k] = 10;
    master[0][k] = 40;
    master[9][k] = 44;
    master[3][k] = 36;
  }
  play::RemapPointerImages(rig.player, play::ScriptImage(rig.player));
  EXPECT_EQ(rig.shown()[5], 3);
}

TEST(PointerRemap, ARunOfOneColourMapsAsOneOfItAlone) {
  RemapRig rig;
  auto img = rig.image();
  // Script colours 100-102 all (7, 2, 0), which is master 2 * 64 + 7; 103 stays its own.
  for (unsigned i = 100; i <= 102; ++i) {
    img[RemapRig::PALETTE + 3 * i] = 7;
    img[RemapRig::PALETTE + 3 * i + 1] = 2;
  }
  play::RemapPointerImages(rig.player, play::ScriptImage(rig.player));
  auto shown = rig.shown();
  EXPECT_EQ(shown[100], 135);
  EXPECT_EQ(shown[101], 135);
  EXPECT_EQ(shown[102], 135);
  EXPECT_EQ(shown[103], 255 - 103) << "the colour after the run is searched again";
}

TEST(PointerRemap, NoImagesNothingChanges) {
  RemapRig rig(0);
  auto before = rig.shown();
  play::RemapPointerImages(rig.player, play::ScriptImage(rig.player));
  EXPECT_EQ(rig.shown(), before);
}

TEST(PointerRemap, ImagesPastTheImageEndTheScript) {
  RemapRig rig(8);  // 0x200 + 8 x 2048 runs past 16,384
  EXPECT_THROW(play::RemapPointerImages(rig.player, play::ScriptImage(rig.player)), play::ScriptFault);
}

}  // namespace
