// The VGA core on its own, with no chip added: the DAC's indexes and state,
// the attribute controller's flip-flop, the input status register and the
// ports it does not answer.
#include "machine/Vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/Clock.h"
#include "machine/IoBus.h"
#include "machine/Memory.h"
#include "tests/support/FakeHost.h"

using namespace machine;

namespace {

constexpr uint16_t ATTRIBUTE = 0x3C0, DAC_READ_INDEX = 0x3C7, DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9;

struct VgaCore : ::testing::Test {
  testing_support::FakeHost host;
  Clock clock{host, TimeMode::Real, 0};
  Memory memory;
  IoBus io{&clock};
  Vga vga{memory, io, clock, 1024};

  void writeEntry(uint8_t r, uint8_t g, uint8_t b) {
    io.out8(DAC_DATA, r);
    io.out8(DAC_DATA, g);
    io.out8(DAC_DATA, b);
  }
  std::array<uint8_t, 3> entry(uint8_t index) const {
    auto p = vga.palette();
    return {p[index * 3u], p[index * 3u + 1], p[index * 3u + 2]};
  }
};

TEST_F(VgaCore, DacWritesStepThroughTheComponentsAndEntriesAndWrapAfter255) {
  io.out8(DAC_WRITE_INDEX, 0xFE);
  writeEntry(1, 2, 3);
  EXPECT_EQ(io.in8(DAC_WRITE_INDEX), 0xFF) << "the index moves on after blue";
  writeEntry(0xFF, 0x40, 0x3F);  // six bits each
  EXPECT_EQ(io.in8(DAC_WRITE_INDEX), 0x00);
  writeEntry(7, 8, 9);
  EXPECT_EQ(entry(0xFE), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(entry(0xFF), (std::array<uint8_t, 3>{0x3F, 0x00, 0x3F}));
  EXPECT_EQ(entry(0x00), (std::array<uint8_t, 3>{7, 8, 9}));
  EXPECT_EQ(vga.dacWrites(), 9u);
}

TEST_F(VgaCore, AStringOutputLeavesTheStateTheSameBytesOneByOneLeave) {
  Memory otherMemory;
  IoBus otherIo{&clock};
  Vga byteByByte{otherMemory, otherIo, clock, 1024};
  struct Case {
    uint16_t port;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {DAC_DATA, {1, 2, 3, 0x7F, 0x40, 9, 8}},  // two entries, six bits each, and the red of a third
      {DAC_DATA, {4, 5}},                       // goes on at green
      {ATTRIBUTE, {0x10, 0x41, 0x11}},          // the flip-flop turns at each byte
  };
  io.out8(DAC_WRITE_INDEX, 0xFE);
  otherIo.out8(DAC_WRITE_INDEX, 0xFE);
  for (const Case& c : cases) {
    io.outString(c.port, c.bytes);
    for (uint8_t b : c.bytes) otherIo.out8(c.port, b);
    EXPECT_TRUE(std::ranges::equal(vga.palette(), byteByByte.palette())) << c.bytes.size();
    EXPECT_EQ(io.in8(DAC_WRITE_INDEX), otherIo.in8(DAC_WRITE_INDEX)) << c.bytes.size();
    EXPECT_EQ(vga.dacWrites(), byteByByte.dacWrites());
    EXPECT_EQ(vga.index(VgaRegisterFile::Attribute), byteByByte.index(VgaRegisterFile::Attribute));
    EXPECT_EQ(vga.reg(VgaRegisterFile::Attribute, 0x10), byteByByte.reg(VgaRegisterFile::Attribute, 0x10));
  }
  EXPECT_EQ(entry(0xFF), (std::array<uint8_t, 3>{0x3F, 0x00, 9}));
  EXPECT_EQ(entry(0x00), (std::array<uint8_t, 3>{8, 4, 5}));
}

TEST_F(VgaCore, ANewWriteIndexStartsAgainAtRed) {
  io.out8(DAC_WRITE_INDEX, 5);
  io.out8(DAC_DATA, 0x11);  // red only
  io.out8(DAC_WRITE_INDEX, 5);
  writeEntry(0x21, 0x22, 0x23);
  EXPECT_EQ(entry(5), (std::array<uint8_t, 3>{0x21, 0x22, 0x23}));
  EXPECT_EQ(entry(6), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(VgaCore, DacReadsStepLikeWritesAndTheStateRegisterTellsWhichWasLast) {
  io.out8(DAC_WRITE_INDEX, 0xFF);
  writeEntry(10, 11, 12);
  writeEntry(20, 21, 22);  // entry 0
  EXPECT_EQ(io.in8(DAC_READ_INDEX), 0x00) << "writing";
  io.out8(DAC_READ_INDEX, 0xFF);
  EXPECT_EQ(io.in8(DAC_READ_INDEX), 0x03) << "reading";
  uint8_t got[6];
  for (uint8_t& v : got) v = io.in8(DAC_DATA);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{10, 11, 12, 20, 21, 22}));
  io.out8(DAC_WRITE_INDEX, 3);
  EXPECT_EQ(io.in8(DAC_READ_INDEX), 0x00) << "writing again";
  EXPECT_EQ(vga.dacWrites(), 6u) << "reads are not writes";
}

TEST_F(VgaCore, ReadingTheStatusRegisterPutsTheAttributeFlipFlopBackOnTheIndex) {
  for (uint16_t status : {uint16_t(0x3DA), uint16_t(0x3BA)}) {
    SCOPED_TRACE(testing::Message() << std::hex << status);
    Vga& v = vga;
    io.in8(status);
    io.out8(ATTRIBUTE, 0x10);  // index
    io.out8(ATTRIBUTE, 0x41);  // data
    EXPECT_EQ(v.reg(VgaRegisterFile::Attribute, 0x10), 0x41);
    io.out8(ATTRIBUTE, 0x12);  // index again: the flip-flop alternates
    io.in8(status);            // back to the index, so the next byte is an index too
    io.out8(ATTRIBUTE, 0x13);
    io.out8(ATTRIBUTE, 0x5A);
    EXPECT_EQ(v.reg(VgaRegisterFile::Attribute, 0x12), 0x00);
    EXPECT_EQ(v.reg(VgaRegisterFile::Attribute, 0x13), 0x5A);
    EXPECT_EQ(io.in8(ATTRIBUTE), 0x13) << "3C0 reads the index";
    EXPECT_EQ(io.in8(0x3C1), 0x5A) << "3C1 reads the indexed register";
    v.reg(VgaRegisterFile::Attribute, 0x10) = 0;
    v.reg(VgaRegisterFile::Attribute, 0x13) = 0;
  }
}

TEST_F(VgaCore, TheStatusRegisterShowsTheRetraceSeventyTimesASecond) {
  struct Case {
    int64_t at;  // machine nanoseconds
    uint8_t status;
  } cases[] = {{0, 0x09},
               {Vga::RETRACE_NANOS - 1, 0x09},
               {Vga::RETRACE_NANOS, 0x00},
               {Vga::FRAME_NANOS - 1, 0x00},
               {Vga::FRAME_NANOS, 0x09},
               {70 * Vga::FRAME_NANOS + 5, 0x09}};
  int64_t start = host.now;
  for (const Case& c : cases) {
    host.now = start + c.at;
    EXPECT_EQ(io.in8(0x3DA), c.status) << c.at;
  }
}

TEST_F(VgaCore, PortsItDoesNotAnswerReadFFAndTakeNoWrites) {
  for (uint16_t port : {0x3B0, 0x3C3, 0x3CB, 0x3D0, 0x3DF, 0x3E0, 0x2E8, 0x0000, 0xFFFF}) {
    io.out8(uint16_t(port), 0x12);
    EXPECT_EQ(io.in8(uint16_t(port)), 0xFF) << std::hex << port;
  }
}

TEST_F(VgaCore, IndexesPastTheStandardRegistersReadFF) {
  struct Case {
    uint16_t indexPort;
    uint8_t index;
    uint8_t readsBack;
  } cases[] = {{0x3C4, 0x04, 0x5A}, {0x3C4, 0x05, 0xFF}, {0x3CE, 0x08, 0x5A},
               {0x3CE, 0x09, 0xFF}, {0x3D4, 0x18, 0x5A}, {0x3D4, 0x19, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.indexPort << " " << int(c.index));
    io.out8(c.indexPort, c.index);
    io.out8(uint16_t(c.indexPort + 1), 0x5A);
    EXPECT_EQ(io.in8(c.indexPort), c.index);
    EXPECT_EQ(io.in8(uint16_t(c.indexPort + 1)), c.readsBack);
  }
}

}  // namespace
