/*
 * Runs the player's mode setting, bank selection and return to text on a simulated machine, then
 * checks the result from the outside: the BIOS's mode and set counter, display memory, and the
 * player's recorded state. The tests build a VideoRig, let IdentifyAdapter succeed first, and only
 * then call SetPlaybackMode; SelectBank and RestoreTextMode follow once a mode is up. The VESA
 * tests also ask the BIOS where its window stands, so the player's bank arithmetic is compared
 * with what the adapter really received.
 */
#include <gtest/gtest.h>

#include "machine/VideoBios.h"
#include "play/video/Bank.h"
#include "play/video/Identify.h"
#include "play/video/ModeSet.h"
#include "play/video/ModeTable.h"
#include "tests/unit/play/video/VideoRig.h"

using namespace play;
using testing_support::VideoRig;

namespace {

// The registers go in by reference and come back as the BIOS left them, so a caller reads results
// such as DX from the returned copy.
machine::Registers Bios(VideoRig& rig, uint16_t ax, uint16_t bx = 0) {
  machine::Registers r;
  r.AX = ax;
  r.BX = bx;
  rig.machine.videoBios.call(r);
  return r;
}

TEST(SetPlaybackMode, EveryFamilyReachesItsModeThroughItsRow) {
  struct Case {
    const char* adapter;
    uint16_t mode;  // as the adapter's BIOS numbers it
  } cases[] = {{"vesa", 0x101},         {"ati", 0x62},       {"everex", 0x30},    {"everex-trident", 0x30},
               {"everex-et4000", 0x2E}, {"trident", 0x5D},   {"video7", 0x67},    {"cirrus", 0x12},
               {"paradise", 0x5F},      {"chipstech", 0x79}, {"tseng3000", 0x2E}, {"tseng4000", 0x2E},
               {"aheada", 0x61},        {"aheadb", 0x61},    {"oak", 0x53},       {"compaq", 0x2E}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VideoRig rig(c.adapter);
    ASSERT_TRUE(IdentifyAdapter(rig.player));
    // A nonzero marker has to be there before the call; finding 0 afterwards then proves the
    // clearing.
    rig.vram()[1234] = 0x77;
    // The counter is read after identification, so only sets made by SetPlaybackMode itself count
    // towards the expected one.
    uint64_t sets = rig.machine.videoBios.modeSets();
    SetPlaybackMode(rig.player);
    EXPECT_EQ(rig.machine.videoBios.modeSets(), sets + 1);
    EXPECT_EQ(rig.machine.videoBios.mode(), c.mode);
    EXPECT_TRUE(rig.machine.vga.graphics());
    EXPECT_EQ(rig.vram()[1234], 0) << "the mode set clears display memory";
    EXPECT_EQ(rig.player.state.CurrentBank, 0xFF) << "the mode set leaves CurrentBank alone";
  }
}

// The window position is counted in granularity units, so a 64 KB bank is 64 / granularity units
// long. With 16 KB units the factor is 4 and bank 3 stands at position 12; 12 x 16 KB is 192 KB,
// the same offset that 3 x 64 KB gives.
TEST(SetPlaybackMode, VesaBankFactorFollowsTheGranularity) {
  struct Case {
    unsigned granularityKb;
    uint8_t factor;
    uint16_t bank3Position;
  } cases[] = {{64, 1, 3}, {16, 4, 12}, {4, 16, 48}, {1, 64, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.granularityKb);
    VideoRig rig("vesa", 1024, c.granularityKb);
    ASSERT_TRUE(IdentifyAdapter(rig.player));
    SetPlaybackMode(rig.player);
    EXPECT_EQ(rig.player.state.video.VesaBankFactor, c.factor);
    EXPECT_FALSE(rig.player.state.video.VesaWindowFunction.isNull());
    SelectBank(rig.player, 3);
    machine::Registers window = Bios(rig, 0x4F05, 0x0100);  // get window A
    EXPECT_EQ(window.DX, c.bank3Position);
    EXPECT_EQ(rig.machine.vga.writeOffset(), 3u * 0x10000);
  }
}

// A VESA BIOS whose mode-information call fails: the block it leaves is the
// information block, whose bytes at 04h and 0Ch mean something else.
class NoModeInformation : public machine::AdapterLayer {
 public:
  explicit NoModeInformation(unsigned granularityKb) : AdapterLayer(1024, machine::MakeVesa(1024, granularityKb)) {}
  bool bios(machine::VideoBios& bios, machine::Registers& r) override {
    if (r.AX != 0x4F01) return AdapterLayer::bios(bios, r);
    // AL 4Fh says the function is supported and AH 01h that it failed, so the caller must look at
    // AH as well as AL.
    r.AX = 0x014F;
    return true;
  }
};

// Neither 0 nor 128 yields a usable factor: the first cannot divide 64, and 64 / 128 is 0 in whole
// numbers. The failed call sits on a 16 KB board, where good information would have given 4, so a
// factor of 1 can only be the fallback.
TEST(SetPlaybackMode, UnusableModeInformationFallsBackTo64KBanksThroughTheBios) {
  struct Case {
    const char* what;
    std::unique_ptr<machine::Adapter> adapter;
    bool windowFunction;
  };
  Case cases[] = {{"granularity 0", machine::MakeVesa(1024, 0), true},
                  {"granularity 128", machine::MakeVesa(1024, 128), true},
                  {"failed call", std::make_unique<NoModeInformation>(16), false}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rig takes over the adapter, which is why the case array is not const and an entry serves
    // one pass only.
    VideoRig rig(std::move(c.adapter));
    ASSERT_TRUE(IdentifyAdapter(rig.player));
    SetPlaybackMode(rig.player);
    EXPECT_EQ(rig.player.state.video.VesaBankFactor, 1);
    EXPECT_EQ(!rig.player.state.video.VesaWindowFunction.isNull(), c.windowFunction);
    SelectBank(rig.player, 2);
    EXPECT_EQ(Bios(rig, 0x4F05, 0x0100).DX, 2);
  }
}

TEST(SetPlaybackMode, StayInGraphicsKeepsAModeAlreadySet) {
  struct Case {
    const char* adapter;
    bool stay;
    bool alreadySet;
    bool setsMode;
  } cases[] = {
      {"vesa", true, true, false},
      {"vesa", true, false, true},
      {"vesa", false, true, true},
      {"tseng4000", true, true, false},
      {"tseng4000", true, false, true},
      {"tseng4000", false, true, true},
      // Its mode number is in BL, the comparison uses AL: it is always set again.
      {"everex", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter << " stay " << c.stay << " set " << c.alreadySet);
    VideoRig rig(c.adapter);
    ASSERT_TRUE(IdentifyAdapter(rig.player));
    if (c.alreadySet) SetPlaybackMode(rig.player);
    rig.vram()[100] = 0x55;
    rig.player.state.StayInGraphics = c.stay;
    // Zeroed so that the 1 expected below must come from the second SetPlaybackMode, not from the
    // first.
    rig.player.state.video.VesaBankFactor = 0;
    uint64_t sets = rig.machine.videoBios.modeSets();
    SetPlaybackMode(rig.player);
    EXPECT_EQ(rig.machine.videoBios.modeSets() - sets, c.setsMode ? 1u : 0u);
    // The marker written after the first mode set survives only if the second call leaves the mode
    // alone.
    EXPECT_EQ(rig.vram()[100], c.setsMode ? 0 : 0x55);
    EXPECT_TRUE(rig.machine.vga.graphics());
    if (rig.player.state.video.Kind == AdapterKind::Vesa) {
      EXPECT_EQ(rig.player.state.video.VesaBankFactor, 1) << "the mode information is read either way";
    }
  }
}

TEST(RestoreTextMode, SetsBlankColourText) {
  VideoRig rig("tseng4000");
  ASSERT_TRUE(IdentifyAdapter(rig.player));
  SetPlaybackMode(rig.player);
  SelectBank(rig.player, 4);
  // Cell 81 is row 1, column 1 of an 80-column screen; the word is character 41h with attribute
  // 1Eh, so it would show up as a non-blank cell.
  rig.machine.memory.write16(0xB8000 + 2 * 81, 0x1E41);
  RestoreTextMode(rig.player);
  EXPECT_FALSE(rig.machine.vga.graphics());
  EXPECT_EQ(rig.machine.vga.textMode(), 3);
  EXPECT_EQ(rig.machine.videoBios.mode(), 3);
  const uint16_t* cells = rig.machine.vga.cells();
  // 0720h is a space with attribute 07h, light grey on black, expected in all 2,000 cells.
  for (int i = 0; i < 80 * 25; ++i) ASSERT_EQ(cells[i], 0x0720) << i;
  EXPECT_EQ(rig.player.state.video.Kind, AdapterKind::Tseng4000) << "the recorded state stays";
}

}  // namespace
