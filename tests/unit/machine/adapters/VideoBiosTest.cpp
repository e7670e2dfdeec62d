/*
 * Calls the video BIOS with register values as a program would and checks the returned registers,
 * the blocks written to memory and the resulting display state. The first tests cover text modes,
 * mode numbers that belong to particular chips, and functions a board does not have. The VESA
 * tests go on to the information blocks, the two movable windows and mode setting, where AX is
 * 004Fh on success and 014Fh on failure.
 */
#include <gtest/gtest.h>

#include "machine/VideoBios.h"
#include "tests/unit/machine/adapters/AdapterRig.h"

using namespace machine;
using testing_support::AdapterRig;

namespace {

constexpr uint32_t BUFFER = 0x20000;  // 2000:0000, where the tests have the BIOS write its blocks

TEST(VideoBios, TextModeSetClearsItsBuffer) {
  struct Case {
    uint16_t ax;
    uint32_t buffer;
    bool cleared;
  } cases[] = {{0x0003, 0xB8000, true}, {0x0007, 0xB0000, true}, {0x0083, 0xB8000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ax);
    AdapterRig rig("tseng4000");
    rig.bios(0x002E);
    rig.machine.memory.write16(c.buffer, 0x1F41);
    // 3998 is 80 * 25 * 2 - 2, the last cell of the text screen, so the first and last cells
    // together show whether the clear covers all of it.
    rig.machine.memory.write16(c.buffer + 3998, 0x1F42);
    rig.bios(c.ax);
    EXPECT_FALSE(rig.machine.vga.graphics());
    EXPECT_EQ(rig.machine.vga.textMode(), c.ax & 0x7F);
    // A cleared cell is a space, 20h, with attribute 07h. Bit 7 of the mode number, as in 83h,
    // asks for the buffer to be kept and is not part of the mode reported back.
    EXPECT_EQ(rig.machine.memory.read16(c.buffer), c.cleared ? 0x0720 : 0x1F41);
    EXPECT_EQ(rig.machine.memory.read16(c.buffer + 3998), c.cleared ? 0x0720 : 0x1F42);
    Registers mode = rig.bios(0x0F00);
    EXPECT_EQ(mode.AL(), c.ax & 0x7F);
    EXPECT_EQ(mode.AH(), 80);
  }
}

TEST(VideoBios, EachChipSetsOnlyItsOwnModeNumbers) {
  struct Case {
    const char* adapter;
    uint16_t ax, bx;
    bool graphics;
  } cases[] = {{"ati", 0x0062, 0, true},        {"trident", 0x0062, 0, false},  {"everex", 0x0070, 0x30, true},
               {"everex", 0x0070, 0x31, false}, {"video7", 0x6F05, 0x67, true}, {"none", 0x002E, 0, false},
               {"vesa", 0x4F02, 0x0101, true},  {"vesa", 0x4F02, 0x0105, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter << " " << std::hex << c.ax << " " << c.bx);
    AdapterRig rig(c.adapter);
    // The count is compared with its value before the call, so earlier mode sets do not matter. A
    // refused number must leave it unchanged.
    uint64_t sets = rig.machine.videoBios.modeSets();
    rig.bios(c.ax, c.bx);
    EXPECT_EQ(rig.machine.vga.graphics(), c.graphics);
    EXPECT_EQ(rig.machine.videoBios.modeSets() - sets, c.graphics ? 1u : 0u);
  }
}

TEST(VideoBios, UnknownFunctionsLeaveTheRegisters) {
  AdapterRig rig("none");
  for (uint16_t ax : {uint16_t(0x4F00), uint16_t(0x7000), uint16_t(0x5F00), uint16_t(0x6F00), uint16_t(0xBF03)}) {
    Registers r = rig.bios(ax, 0x1111, 0x2222, 0x3333);
    EXPECT_EQ(r.AX, ax);
    EXPECT_EQ(r.BX, 0x1111);
    EXPECT_EQ(r.CX, 0x2222);
    EXPECT_EQ(r.DX, 0x3333);
  }
}

TEST(VesaBios, InformationBlocksDescribeTheBoard) {
  AdapterRig rig("vesa", 512, 16);
  Memory& memory = rig.machine.memory;
  Registers r;
  r.AX = 0x4F00;
  // ES stays at 2000h for all the calls in this test, so each block is written over the one
  // before.
  r.ES = 0x2000;
  rig.machine.videoBios.call(r);
  EXPECT_EQ(r.AX, 0x004F);
  EXPECT_EQ(memory.read32(BUFFER), 0x41534556u);  // "VESA"
  EXPECT_EQ(memory.read16(BUFFER + 0x12), 8) << "memory in 64 KB blocks";
  // The block holds a far pointer to the mode list, and FFFFh ends the list: 101h is the only mode
  // offered.
  FarPtr modes = memory.readFar(BUFFER + 0x0E);
  EXPECT_EQ(memory.read16(modes.linear()), 0x0101);
  EXPECT_EQ(memory.read16(modes.linear() + 2), 0xFFFF);

  r.AX = 0x4F01;
  r.CX = 0x0101;
  rig.machine.videoBios.call(r);
  EXPECT_EQ(r.AX, 0x004F);
  EXPECT_EQ(memory.read8(BUFFER + 0x02) & 0x05, 0x05) << "window A is written";
  EXPECT_EQ(memory.read8(BUFFER + 0x03) & 0x03, 0x03) << "window B is read";
  // Window positions move in steps of 16 KB, as configured, while the window itself is 64 KB.
  EXPECT_EQ(memory.read16(BUFFER + 0x04), 16);
  EXPECT_EQ(memory.read16(BUFFER + 0x06), 64);
  EXPECT_EQ(memory.read16(BUFFER + 0x08), 0xA000);
  EXPECT_EQ(memory.read16(BUFFER + 0x10), 640);
  EXPECT_EQ(memory.read8(BUFFER + 0x19), 8);

  r.AX = 0x4F01;
  r.CX = 0x0103;
  rig.machine.videoBios.call(r);
  EXPECT_EQ(r.AX, 0x014F);
}

TEST(VesaBios, WindowsMoveByFunctionAndByTheWindowFunction) {
  AdapterRig rig("vesa", 1024, 4);
  Registers info;
  info.AX = 0x4F01;
  info.CX = 0x0101;
  info.ES = 0x2000;
  rig.machine.videoBios.call(info);
  // The mode block gives the address of a routine that moves the windows without going through the
  // interrupt.
  FarPtr function = rig.machine.memory.readFar(BUFFER + 0x0C);

  Registers r;
  r.BX = 0x0000;  // set window A
  // Positions count in steps of the 4 KB granularity: 48 * 4096 is 196608, the start of the fourth
  // 64 KB.
  r.DX = 48;
  ASSERT_TRUE(rig.machine.farCall(function, r));
  EXPECT_EQ(r.AX, 0x004F);
  EXPECT_EQ(rig.machine.vga.writeOffset(), 48u * 4096);
  EXPECT_EQ(rig.machine.vga.readOffset(), 0u) << "window B stays";

  EXPECT_EQ(rig.bios(0x4F05, 0x0001, 0, 20).AX, 0x004F);  // set window B
  EXPECT_EQ(rig.machine.vga.readOffset(), 20u * 4096);
  // BH = 1 asks for a window's position instead of setting it, and DX returns it in the same
  // steps.
  EXPECT_EQ(rig.bios(0x4F05, 0x0100).DX, 48);
  EXPECT_EQ(rig.bios(0x4F05, 0x0101).DX, 20);
  EXPECT_EQ(rig.bios(0x4F05, 0x0002, 0, 1).AX, 0x014F) << "there is no window C";

  Registers nowhere;
  // A far call to an address where no routine is registered reports false.
  EXPECT_FALSE(rig.machine.farCall(FarPtr{0x1234, 0xC000}, nowhere));
}

TEST(VesaBios, ModeSetAndQuery) {
  AdapterRig rig("vesa");
  EXPECT_EQ(rig.bios(0x4F03).BX, 0x0003);
  EXPECT_EQ(rig.bios(0x4F02, 0x0101).AX, 0x004F);
  EXPECT_TRUE(rig.machine.vga.graphics());
  EXPECT_EQ(rig.bios(0x4F03).BX, 0x0101);
  // A marker in display memory: it survives the next mode set only if that set does not clear.
  rig.machine.vga.vram()[10] = 9;
  EXPECT_EQ(rig.bios(0x4F02, 0x8101).AX, 0x004F);
  EXPECT_EQ(rig.machine.vga.vram()[10], 9) << "bit 15 keeps display memory";
  EXPECT_EQ(rig.bios(0x4F02, 0x0107).AX, 0x014F);
  // The VESA function also takes standard mode numbers, and here it leaves graphics.
  EXPECT_EQ(rig.bios(0x4F02, 0x0003).AX, 0x004F);
  EXPECT_FALSE(rig.machine.vga.graphics());
}

}  // namespace
