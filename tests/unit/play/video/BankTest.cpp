/*
 * Checks that selecting a bank puts the right 64 KB of display memory behind the CPU's window on
 * each adapter the player can use. Nearly all tests identify the adapter and set the mode through
 * Prepare, then select banks and look at the window offsets, the memory or the recorded port
 * writes. SelectBank remembers its last bank in CurrentBank and does nothing when asked for it
 * again, so a test that wants to see hardware access must ask for another one. On VESA it moves
 * the write window alone, and SyncReadWindow has to follow before memory is read back.
 */
#include <gtest/gtest.h>

#include "play/video/Bank.h"
#include "play/video/BankRoutines.h"
#include "play/video/Identify.h"
#include "play/video/ModeSet.h"
#include "tests/unit/play/video/VideoRig.h"

using namespace play;
using testing_support::PortTrace;
using testing_support::VideoRig;

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Cirrus is missing because identification gives it no bank routine.
const char* const PLAYABLE[] = {"vesa",   "ati",      "everex",    "everex-trident", "everex-et4000", "trident",
                                "video7", "paradise", "chipstech", "tseng3000",      "tseng4000",     "aheada",
                                "aheadb", "oak",      "compaq"};

// Identification has to come before the mode set, as it chooses the mode row and the bank routine.
void Prepare(VideoRig& rig) {
  ASSERT_TRUE(IdentifyAdapter(rig.player));
  SetPlaybackMode(rig.player);
}

// Takes the top byte of a 32-bit product, so the same window offset holds different bytes in
// neighbouring banks. A pattern made from the low offset bits would repeat every 64 KB and hide a
// wrong bank.
uint8_t PixelAt(uint32_t offset) { return uint8_t((offset * 2654435761u) >> 24); }

// Draws the frame as the screen decoders do: the bank of each row's start,
// then the next bank whenever the window offset wraps.
void DrawFrame(Player& p) {
  for (uint32_t y = 0; y < 480; ++y) {
    // Row 102 starts at 65280, which is offset 0xFF00 of bank 0. After 256 pixels the 16-bit
    // offset wraps to 0 and the rest of the row belongs in bank 1.
    uint32_t start = y * 640;
    SelectBank(p, uint8_t(start >> 16));
    uint16_t at = uint16_t(start);
    for (uint32_t x = 0; x < 640; ++x) {
      p.machine.vga.writeWindow()[at] = PixelAt(start + x);
      if (++at == 0) SelectBank(p, uint8_t(p.state.CurrentBank + 1));
    }
  }
}

TEST(SelectBank, FrameLandsAtItsDisplayMemoryOffsetsOnEveryAdapter) {
  for (const char* adapter : PLAYABLE) {
    SCOPED_TRACE(adapter);
    VideoRig rig(adapter);
    Prepare(rig);
    DrawFrame(rig.player);
    auto vram = rig.vram();
    uint32_t wrong = 0;
    // Mismatches are counted and checked once, since a wrong bank would otherwise report thousands
    // of pixels one by one.
    for (uint32_t off = 0; off < 640 * 480; ++off) wrong += vram[off] != PixelAt(off);
    EXPECT_EQ(wrong, 0u);
    // The frame's 307200 bytes end inside bank 4, which starts at 262144, so offset 0x1234 holds a
    // drawn pixel in each of these banks.
    for (uint8_t bank = 0; bank <= 4; ++bank) {
      SelectBank(rig.player, bank);
      SyncReadWindow(rig.player);
      EXPECT_EQ(rig.machine.vga.readWindow()[0x1234], PixelAt(bank * 0x10000u + 0x1234)) << int(bank);
    }
  }
}

TEST(SelectBank, VesaWindowMovesInGranularityUnits) {
  // Bank 1 is one window step at 64 KB granularity, 4 steps at 16 KB and 16 steps at 4 KB; all
  // must give the same picture.
  for (unsigned granularityKb : {64u, 16u, 4u}) {
    SCOPED_TRACE(granularityKb);
    VideoRig rig("vesa", 1024, granularityKb);
    Prepare(rig);
    DrawFrame(rig.player);
    uint32_t wrong = 0;
    for (uint32_t off = 0; off < 640 * 480; ++off) wrong += rig.vram()[off] != PixelAt(off);
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(SelectBank, WritesExactlyTheFamilysPorts) {
  // Order counts as well as content, since unlocking writes have to come before the bank register.
  // The bank is placed differently by family: Tseng 4000 takes 5 in both halves of the byte, 0x55,
  // Paradise takes 5 << 4 = 0x50 and ATI 5 << 1 = 0x0A. VESA moves its window through a BIOS
  // function and writes no port here.
  struct Case {
    const char* adapter;
    Writes writes;  // for bank 5, right after the mode set
  } cases[] = {
      {"tseng3000", {{0x3CD, 0x6D}}},
      {"tseng4000", {{0x3BF, 0x03}, {0x3D8, 0xA0}, {0x3CD, 0x55}}},
      {"everex-et4000", {{0x3BF, 0x03}, {0x3D8, 0xA0}, {0x3CD, 0x55}}},
      {"trident", {{0x3CE, 0x06}, {0x3CE, 0x06}, {0x3CF, 0x05}, {0x3C4, 0x0B}, {0x3C4, 0x0E}, {0x3C5, 0x07}}},
      {"video7",
       {{0x3C4, 0x06},
        {0x3C5, 0xEA},
        {0x3C4, 0xF9},
        {0x3C5, 0x01},
        {0x3C4, 0xF6},
        {0x3C4, 0xF6},
        {0x3C5, 0x05},
        {0x3C2, 0xC3}}},
      {"paradise", {{0x3CE, 0x0F}, {0x3CF, 0x05}, {0x3CE, 0x09}, {0x3CF, 0x50}}},
      {"chipstech",
       {{0x46E8, 0x1E},
        {0x46E9, 0x00},
        {0x103, 0x80},
        {0x104, 0x00},
        {0x46E8, 0x0E},
        {0x46E9, 0x00},
        {0x3D6, 0x10},
        {0x3D7, 0x14}}},
      {"ati", {{0x1CE, 0xB2}, {0x1CE, 0xB2}, {0x1CF, 0x0A}}},
      {"everex", {{0x3C4, 0x08}, {0x3C4, 0x08}, {0x3C5, 0xC0}, {0x3C2, 0xE3}}},
      {"aheada", {{0x3CE, 0x0F}, {0x3CF, 0x20}, {0x3C2, 0xE3}, {0x3CE, 0x00}, {0x3CE, 0x00}, {0x3CF, 0x02}}},
      {"aheadb", {{0x3CE, 0x0F}, {0x3CF, 0x20}, {0x3CE, 0x0D}, {0x3CF, 0x55}}},
      {"oak", {{0x3DE, 0x11}, {0x3DF, 0x55}}},
      {"compaq", {{0x3CE, 0x0F}, {0x3CF, 0x05}, {0x3CE, 0x45}, {0x3CF, 0x50}}},
      {"vesa", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VideoRig rig(c.adapter);
    Prepare(rig);
    // Tracing starts after Prepare, so the ports touched by identification and the mode set stay
    // out of the list.
    PortTrace trace(rig.machine);
    SelectBank(rig.player, 5);
    Writes writes;
    for (const PortTrace::Access& a : trace.writes()) writes.emplace_back(a.port, a.value);
    EXPECT_EQ(writes, c.writes);
    // An interrupt between an index write and its data write could change the index, so each
    // access has to happen with interrupts off.
    for (const PortTrace::Access& a : trace.accesses) EXPECT_FALSE(a.interrupts) << std::hex << a.port;
    EXPECT_TRUE(rig.machine.cpu.interruptsEnabled());
    EXPECT_EQ(rig.machine.vga.writeOffset(), 5u * 0x10000);
  }
}

TEST(SelectBank, FamiliesUseOnlyTheirBankBits) {
  // Bits beyond the family's bank field drop out: Tseng 3000 keeps three, so 9 maps bank 1, and
  // Tseng 4000 keeps four, so 17 maps bank 1 and 15 stays 15.
  struct Case {
    const char* adapter;
    uint8_t bank;
    uint8_t mapped;
  } cases[] = {{"tseng3000", 9, 1}, {"tseng3000", 7, 7}, {"tseng4000", 17, 1}, {"tseng4000", 15, 15},
               {"oak", 17, 1},      {"video7", 17, 1},   {"video7", 15, 15},   {"aheadb", 18, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter << " " << int(c.bank));
    VideoRig rig(c.adapter);
    Prepare(rig);
    SelectBank(rig.player, c.bank);
    EXPECT_EQ(rig.machine.vga.writeOffset(), c.mapped * 0x10000u);
    // The bank asked for is recorded, not the one it was reduced to.
    EXPECT_EQ(rig.player.state.CurrentBank, c.bank);
  }
}

TEST(SelectBank, TheBankAlreadyMappedTouchesNothing) {
  for (const char* adapter : PLAYABLE) {
    SCOPED_TRACE(adapter);
    VideoRig rig(adapter);
    Prepare(rig);
    SelectBank(rig.player, 2);
    // A selection that does its work ends with interrupts on, so finding them still off afterwards
    // shows that the call returned early.
    rig.machine.cpu.setInterrupts(false);
    PortTrace trace(rig.machine);
    uint32_t position = rig.machine.vga.writeOffset();
    SelectBank(rig.player, 2);
    EXPECT_TRUE(trace.accesses.empty());
    EXPECT_FALSE(rig.machine.cpu.interruptsEnabled()) << "the interrupt flag is left as it was";
    EXPECT_EQ(rig.machine.vga.writeOffset(), position);
  }
}

TEST(SelectBank, FirstSelectionAfterStartReachesTheHardware) {
  for (const char* adapter : PLAYABLE) {
    SCOPED_TRACE(adapter);
    VideoRig rig(adapter);
    Prepare(rig);
    RunBankRoutine(rig.player, rig.player.state.video.Bank, 3);  // the window elsewhere, CurrentBank untouched
    ASSERT_EQ(rig.machine.vga.writeOffset(), 3u * 0x10000);
    // This reaches the hardware only because CurrentBank does not hold 0 yet; if it did, the
    // window would stay at bank 3.
    SelectBank(rig.player, 0);
    EXPECT_EQ(rig.machine.vga.writeOffset(), 0u);
    EXPECT_EQ(rig.player.state.CurrentBank, 0);
  }
}

TEST(SelectBank, BeforeIdentificationOnlyRecordsTheBank) {
  VideoRig rig("tseng4000");
  PortTrace trace(rig.machine);
  rig.machine.cpu.setInterrupts(false);
  SelectBank(rig.player, 2);
  EXPECT_EQ(rig.player.state.CurrentBank, 2);
  EXPECT_TRUE(trace.accesses.empty());
  EXPECT_EQ(rig.machine.vga.writeOffset(), 0u);
  // Unlike a repeated bank, this call turns interrupts on although they were off before it.
  EXPECT_TRUE(rig.machine.cpu.interruptsEnabled());
}

TEST(SyncReadWindow, MovesTheReadWindowOnVesaOnly) {
  // On the other adapters one selection moves reading and writing together, so the read window is
  // already at bank 3. On VESA it is still at 0 and moves only with the sync.
  struct Case {
    const char* adapter;
    uint32_t readBefore;  // after SelectBank(3)
  } cases[] = {{"vesa", 0}, {"tseng4000", 3}, {"oak", 3}, {"ati", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VideoRig rig(c.adapter);
    Prepare(rig);
    SelectBank(rig.player, 3);
    EXPECT_EQ(rig.machine.vga.readOffset(), c.readBefore * 0x10000);
    rig.machine.cpu.setInterrupts(false);
    PortTrace trace(rig.machine);
    SyncReadWindow(rig.player);
    EXPECT_TRUE(trace.accesses.empty());
    EXPECT_EQ(rig.machine.vga.readOffset(), 3u * 0x10000);
    EXPECT_EQ(rig.machine.vga.writeOffset(), 3u * 0x10000);
    EXPECT_TRUE(rig.machine.cpu.interruptsEnabled());
  }
}

TEST(SelectBank, VesaWithoutWindowFunctionMovesTheWindowThroughTheBios) {
  VideoRig rig("vesa", 1024, 16);
  Prepare(rig);
  // With no window function to call, both windows have to move by the BIOS call. At 16 KB
  // granularity bank 3 is position 12.
  rig.player.state.video.VesaWindowFunction = machine::FarPtr{};
  SelectBank(rig.player, 3);
  SyncReadWindow(rig.player);
  EXPECT_EQ(rig.machine.vga.writeOffset(), 3u * 0x10000);
  EXPECT_EQ(rig.machine.vga.readOffset(), 3u * 0x10000);
}

}  // namespace
