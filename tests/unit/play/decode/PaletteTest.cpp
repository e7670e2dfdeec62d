/*
 * Checks how master colours become the 0 to 63 values of the VGA DAC, and which calls send them
 * there. Tests write masters, brightness and modes into the shared `state.palette`, call the
 * player's palette functions, then read the emulated DAC and the list of uploads kept by the port
 * spy. `shade` converts one entry directly, so it supplies the expected value for what an upload
 * left in the DAC.
 */
#include <gtest/gtest.h>

#include "play/decode/Palette.h"
#include "tests/unit/play/decode/DecodeFixture.h"
#include "tools/lib/ColourEncoder.h"

using namespace play;
using namespace decode_test;
using tools::Body;

namespace {

class PaletteTest : public DecodeFixture {
 protected:
  // Changes the master only. The DAC keeps its old colours until a player function uploads, so
  // tests must trigger one before they read `dac`.
  void setMaster(uint8_t entry, uint16_t r, uint16_t g, uint16_t b) {
    auto& m = state.palette.PaletteMaster[entry];
    m[0] = r, m[1] = g, m[2] = b;
  }
  std::array<uint8_t, 3> shade(uint8_t entry) {
    std::array<uint8_t, 3> v{};
    ShadeColour(player, entry, v.data());
    return v;
  }
  std::array<uint8_t, 3> dac(unsigned i) {
    auto d = machine.vga.palette();
    return {d[3 * i], d[3 * i + 1], d[3 * i + 2]};
  }
  // Returned by reference so that a test can clear the list between cases; without that, counts
  // and indexes would include uploads of earlier cases.
  std::vector<VgaPortSpy::Upload>& uploads() { return spy().uploads; }
};

using Triple = std::array<uint8_t, 3>;

// The expected values follow from master * luminance / 256, capped at 255, then divided by 4. At
// 0x300 a master of 100 gives 300, capped and shown as 63, while 64 gives 192, shown as 48. Grey
// is the mean of the shaded values: (63 + 32 + 0) / 3 = 31. Subtracting takes that grey from each
// value and stops at 0, so 63, 32, 0 become 32, 1, 0. With both modes on, grey minus itself leaves
// black.
TEST_F(PaletteTest, ShadingByBrightnessAndColourModes) {
  struct Case {
    Triple master;
    uint16_t luminance, grey, subtract;
    Triple shown;
  } cases[] = {
      {{255, 128, 1}, 0x100, 0, 0, {63, 32, 0}},      {{255, 100, 85}, 0x300, 0, 0, {63, 63, 63}},
      {{84, 64, 0}, 0x300, 0, 0, {63, 48, 0}},        {{255, 128, 1}, 0x100, MODE_ON, 0, {31, 31, 31}},
      {{255, 128, 1}, 0x100, 0, MODE_ON, {32, 1, 0}}, {{255, 128, 1}, 0x100, MODE_ON, MODE_ON, {0, 0, 0}},
      {{255, 255, 255}, 0x10, 0, 0, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    setMaster(9, c.master[0], c.master[1], c.master[2]);
    state.palette.Luminance = c.luminance;
    state.palette.GreyMode = c.grey;
    state.palette.GreySubtract = c.subtract;
    EXPECT_EQ(shade(9), c.shown) << int(c.master[0]) << " at " << c.luminance;
  }
}

TEST_F(PaletteTest, DimmingAndBrighteningStopAtTheFloorAndCeiling) {
  setMaster(1, 200, 100, 50);
  struct Case {
    uint16_t from;
    bool brighten;
    uint16_t to;
    bool uploads;
  } cases[] = {{0x30, false, 0x20, true},
               {0x20, false, 0x20, false},
               {0x2F0, true, 0x300, true},
               {0x300, true, 0x300, false},
               {0x100, true, 0x110, true}};
  // A step is 0x10, within 0x20 to 0x300. At either limit the luminance stays put and nothing is
  // uploaded, which `DimPalette` also reports by returning false.
  for (const Case& c : cases) {
    uploads().clear();
    state.palette.Luminance = c.from;
    if (c.brighten)
      BrightenPalette(player);
    else
      EXPECT_EQ(DimPalette(player), c.uploads);
    EXPECT_EQ(state.palette.Luminance, c.to);
    ASSERT_EQ(uploads().size(), c.uploads ? 1u : 0u) << c.from;
    if (c.uploads) {
      EXPECT_EQ(uploads()[0].start, 0);
      EXPECT_EQ(uploads()[0].data.size(), 768u);
      EXPECT_EQ(dac(1), shade(1));
    }
  }
}

TEST_F(PaletteTest, AWholeUploadShowsEveryEntryAsItsShadeDoes) {
  // Masters of every low byte, some with high bits set (only the low byte counts).
  for (unsigned i = 0; i < 256; ++i)
    setMaster(uint8_t(i), uint16_t(i), uint16_t((255 - i) | (i & 1) << 8), uint16_t(i * 37 & 255));
  struct Case {
    uint16_t luminance, grey, subtract;
  } cases[] = {{0x100, 0, 0},       {0x20, 0, 0},       {0x300, 0, 0},       {0x1F0, MODE_ON, 0},
               {0x110, 0, MODE_ON}, {0x90, MODE_ON, MODE_ON}, {0x10, 0, 0}};
  for (const Case& c : cases) {
    state.palette.GreyMode = c.grey;
    state.palette.GreySubtract = c.subtract;
    // Starting one step too bright makes `DimPalette` land on the wanted luminance and upload all
    // entries under the modes just set.
    state.palette.Luminance = uint16_t(c.luminance + LUMINANCE_STEP);
    ASSERT_TRUE(DimPalette(player) || c.luminance < LUMINANCE_FLOOR);
    // 0x10 lies below the floor, so dimming from 0x20 refuses. Brightening from 0 reaches it
    // instead.
    if (c.luminance < LUMINANCE_FLOOR) {
      state.palette.Luminance = uint16_t(c.luminance - LUMINANCE_STEP);
      BrightenPalette(player);
    }
    ASSERT_EQ(state.palette.Luminance, c.luminance);
    for (unsigned i = 0; i < 256; ++i) ASSERT_EQ(dac(i), shade(uint8_t(i))) << i << " at " << c.luminance;
  }
}

TEST_F(PaletteTest, ToggledModeIsShownAtNormalBrightness) {
  setMaster(4, 255, 128, 1);
  // Moves the luminance off 0x100, so the check below proves that `ResetPalette` put it back.
  BrightenPalette(player);           // PgUp
  state.palette.GreyMode = MODE_ON;  // End
  ResetPalette(player);
  EXPECT_EQ(state.palette.Luminance, 0x100);
  EXPECT_EQ(dac(4), (Triple{31, 31, 31}));
}

TEST_F(PaletteTest, ColourChunkSetsAndUploadsPacketByPacket) {
  std::vector<tools::Rgb> sixteen(16), eight(8);
  for (unsigned i = 0; i < 16; ++i) sixteen[i] = {uint8_t(i * 16), uint8_t(i), 200};
  for (unsigned i = 0; i < 8; ++i) eight[i] = {9, uint8_t(i * 32), 4};
  // The first number of each packet is a skip counted from the end of the packet before: entries 0
  // to 15 are set, 16 more are skipped, and the second packet starts at 32.
  Body body = *tools::encodeColourPackets({{0, sixteen}, {16, eight}});
  body.push_back(0xAB);  // not part of the chunk
  // The count word, then for each packet a skip byte, a count byte and three bytes per entry. The
  // trailing 0xAB must not be counted.
  EXPECT_EQ(DecodeColour(player, body), 2u + 2 + 48 + 2 + 24);
  ASSERT_EQ(uploads().size(), 2u);
  EXPECT_EQ(uploads()[0].start, 0);
  EXPECT_EQ(uploads()[0].data.size(), 48u);
  EXPECT_EQ(uploads()[1].start, 32);
  EXPECT_EQ(uploads()[1].data.size(), 24u);
  EXPECT_EQ(state.palette.PaletteMaster[15][0], 240);
  EXPECT_EQ(state.palette.PaletteMaster[39][1], 224);
  EXPECT_EQ(dac(39), (Triple{2, 56, 1}));
  // Entry 20 lies in the skipped gap, so no upload touched it.
  EXPECT_EQ(dac(20), (Triple{0, 0, 0}));
}

TEST_F(PaletteTest, CountZeroSetsAll256AndAnOddLastCountIsFollowedByAPadByte) {
  std::vector<tools::Rgb> all(256, tools::Rgb{8, 16, 32});
  Body whole = *tools::encodeColourPackets({{0, all}});
  EXPECT_EQ(whole[3], 0);  // the count byte
  EXPECT_EQ(DecodeColour(player, whole), 2u + 2 + 768);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(uploads()[0].data.size(), 768u);
  EXPECT_EQ(dac(255), (Triple{2, 4, 8}));

  struct Case {
    unsigned count;
    uint32_t size;
  } cases[] = {{1, 8}, {2, 10}, {3, 14}};
  // One entry takes 2 + 2 + 3 = 7 bytes and a pad byte makes 8; two entries end at 10, already
  // even, and get none. The extra 0xEE bytes ensure that a pad byte is there to be read.
  for (const Case& c : cases) {
    Body body = *tools::encodeColourPackets({{5, std::vector<tools::Rgb>(c.count, tools::Rgb{1, 2, 3})}});
    Body padded(body.begin(), body.end());
    padded.resize(body.size() + 4, 0xEE);
    EXPECT_EQ(DecodeColour(player, padded), c.size) << c.count;
  }
}

TEST_F(PaletteTest, ColourBodiesOutsideTheFormat) {
  // Entries past 255 are read and dropped.
  Body past = {1, 0, 250, 10};
  // The packet asks for entries 250 to 259. All 4 + 30 bytes are consumed, but only six entries
  // exist to upload, 18 bytes. Blue of entry 255 is byte 17 of the data, 4 * 17 = 68.
  for (int i = 0; i < 30; ++i) past.push_back(uint8_t(4 * i));
  EXPECT_EQ(DecodeColour(player, past), 34u);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(uploads()[0].start, 250);
  EXPECT_EQ(uploads()[0].data.size(), 18u);
  EXPECT_EQ(state.palette.PaletteMaster[255][2], 68);

  // No packets: the count word alone, whatever an earlier packet left pending.
  state.palette.PadPending = MODE_ON;
  EXPECT_EQ(DecodeColour(player, Body{0, 0, 7, 7}), 2u);

  // Cut short: the whole entries there are set and uploaded.
  uploads().clear();
  EXPECT_EQ(DecodeColour(player, Body{1, 0, 0, 3, 40, 40, 40, 80, 80}), 9u);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(uploads()[0].data.size(), 3u);
  EXPECT_EQ(dac(0), (Triple{10, 10, 10}));
  EXPECT_EQ(DecodeColour(player, Body{}), 0u);
  EXPECT_EQ(DecodeColour(player, Body{9}), 0u);
}

TEST_F(PaletteTest, FadeOutDimsOneStepPerRetraceThenShowsOneStepBelowTheFloor) {
  setMaster(2, 255, 255, 255);
  struct Case {
    uint16_t from;
    size_t waits;
  } cases[] = {{0x100, 14}, {0x20, 0}};
  // From 0x100 down to 0x20 is 14 steps of 0x10, each with a retrace wait, and the last upload at
  // 0x10 makes 15. Starting at the floor leaves only that last one.
  for (const Case& c : cases) {
    uploads().clear();
    spy().retraceStarts = 0;
    state.palette.Luminance = c.from;
    FadeOut(player);
    EXPECT_EQ(spy().retraceStarts, int(c.waits)) << c.from;
    ASSERT_EQ(uploads().size(), c.waits + 1);
    for (size_t i = 1; i < uploads().size(); ++i) EXPECT_TRUE(uploads()[i].atRetraceStart) << i;
    EXPECT_EQ(dac(2), (Triple{3, 3, 3}));
    // The stored luminance is already back to normal while the DAC still shows the dark colours:
    // restoring it must not upload, or the picture would flash up again after the fade.
    EXPECT_EQ(state.palette.Luminance, 0x100);
  }
  // The next upload shows normal brightness.
  std::vector<tools::Rgb> one{{255, 255, 255}};
  DecodeColour(player, *tools::encodeColourPackets({{2, one}}));
  EXPECT_EQ(dac(2), (Triple{63, 63, 63}));
  ResetPalette(player);
  EXPECT_EQ(dac(2), (Triple{63, 63, 63}));
}

TEST_F(PaletteTest, BothUploadVariantsSendTheSameBytes) {
  for (unsigned i = 0; i < 256; ++i) setMaster(uint8_t(i), uint16_t(i), uint16_t(255 - i), uint16_t(i * 7 & 255));
  std::vector<std::vector<uint8_t>> sent;
  // `CpuRow` is changed between otherwise equal uploads, so a difference in the bytes sent can
  // only come from the path chosen by processor.
  for (uint16_t row : {1, 2, 3}) {
    state.CpuRow = row;
    uploads().clear();
    ResetPalette(player);
    ASSERT_EQ(uploads().size(), 1u);
    sent.push_back(uploads()[0].data);
  }
  EXPECT_EQ(sent[0], sent[1]);
  EXPECT_EQ(sent[1], sent[2]);
  EXPECT_EQ(dac(200), shade(200));
}

}  // namespace
