// The VGA core on its own, with no chip added: the DAC's indexes and state,
// the attribute controller's flip-flop, the input status register and the
// ports it does not answer.
#include "machine/Vga.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/Clock.h"
#include "machine/Machine.h"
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

TEST_F(VgaCore, GivenAHostTheFirstStatusReadOfEachRetraceShowsTheScreen) {
  // Reads at these machine times, and the presents counted after each.
  struct Case {
    int64_t at;
    int presents;
  } cases[] = {{Vga::RETRACE_NANOS, 0},            // between retraces
               {Vga::FRAME_NANOS - 1, 0},
               {Vga::FRAME_NANOS, 1},              // a retrace starts: shown
               {Vga::FRAME_NANOS + 10, 1},         // the same retrace again
               {Vga::FRAME_NANOS + Vga::RETRACE_NANOS - 1, 1},
               {2 * Vga::FRAME_NANOS + 3, 2},      // the next one, read late in it
               {5 * Vga::FRAME_NANOS + 1, 3}};     // retraces nobody read are not shown
  int64_t start = host.now;
  host.now = start + Vga::RETRACE_NANOS;
  io.in8(0x3DA);
  EXPECT_EQ(host.presents, 0) << "no host given: nothing shown";
  vga.showEachRetraceOn(&host);
  for (const Case& c : cases) {
    host.now = start + c.at;
    io.in8(0x3DA);
    EXPECT_EQ(host.presents, c.presents) << c.at;
  }
}

TEST(VgaOnTheMachine, AWaitOnTheRetraceShowsTheScreenInRealTimeOnly) {
  for (TimeMode mode : {TimeMode::Real, TimeMode::Virtual}) {
    testing_support::FakeHost host;
    host.advancePerRead = 1'000;
    MachineConfig config;
    config.time = mode;
    Machine m(host, config);
    host.now += 2 * Vga::RETRACE_NANOS;  // between two retraces
    m.clock.charge(2 * Vga::RETRACE_NANOS);
    int before = host.presents;
    // Three retraces waited for as a program does: while set, then while clear.
    for (int i = 0; i < 3; ++i) {
      for (int spins = 0; (m.io.in8(0x3DA) & 0x08) && spins < 1'000'000; ++spins) {
      }
      for (int spins = 0; !(m.io.in8(0x3DA) & 0x08) && spins < 1'000'000; ++spins) {
      }
    }
    EXPECT_EQ(host.presents - before, mode == TimeMode::Real ? 3 : 0) << int(mode);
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

// A load without port writes leaves the DAC as the ports would: entries,
// the write index and the component the next byte goes to, the state
// register and the count of writes.
TEST(VgaDac, ALoadLeavesTheStateALoadThroughThePortsLeaves) {
  struct Case {
    uint8_t first;
    size_t bytes;
  } cases[] = {{0, 0}, {0, 768}, {10, 6}, {0xFE, 9}, {5, 4}, {0x80, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.first) << " " << c.bytes);
    testing_support::FakeHost host;
    Clock clock{host, TimeMode::Real, 0};
    Memory memory;
    IoBus ports{&clock}, direct{&clock};
    Vga byPorts{memory, ports, clock, 256}, loaded{memory, direct, clock, 256};
    std::vector<uint8_t> bytes(c.bytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 0xC1);  // some past six bits
    for (IoBus* io : {&ports, &direct}) {
      io->out8(DAC_READ_INDEX, 3);  // reading before the load
      (void)io->in8(DAC_DATA);
    }
    ports.out8(DAC_WRITE_INDEX, c.first);
    for (uint8_t b : bytes) ports.out8(DAC_DATA, b);
    loaded.loadDac(c.first, bytes);
    for (IoBus* io : {&ports, &direct}) io->out8(DAC_DATA, 0x2A);  // where the next byte goes
    EXPECT_EQ(std::vector<uint8_t>(loaded.palette().begin(), loaded.palette().end()),
              std::vector<uint8_t>(byPorts.palette().begin(), byPorts.palette().end()));
    EXPECT_EQ(direct.in8(DAC_WRITE_INDEX), ports.in8(DAC_WRITE_INDEX));
    EXPECT_EQ(direct.in8(DAC_READ_INDEX), ports.in8(DAC_READ_INDEX));
    EXPECT_EQ(loaded.dacWrites(), byPorts.dacWrites());
  }
}

// Takes DAC data bytes itself while `takeDac` is set, as a chip that decoded
// the DAC's ports would.
struct DacChip : Chipset {
  bool out(Vga&, uint16_t port, uint8_t value) override {
    if (port != DAC_DATA || !takeDac) return false;
    taken.push_back(value);
    return true;
  }
  bool takeDac = false;
  std::vector<uint8_t> taken;
};

// A string output reaches the VGA as the same bytes one at a time would, the
// chip seeing each one first.
TEST(VgaDac, AStringOutputIsTheSameAsItsBytesOneAtATime) {
  struct Case {
    uint16_t port;
    bool chipTakesDac;
  } cases[] = {{DAC_DATA, false}, {DAC_DATA, true}, {ATTRIBUTE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.port << " " << c.chipTakesDac);
    testing_support::FakeHost host;
    Clock clock{host, TimeMode::Real, 0};
    Memory memory;
    IoBus bytewise{&clock}, stringwise{&clock};
    Vga one{memory, bytewise, clock, 256}, string{memory, stringwise, clock, 256};
    DacChip chipOne, chipString;
    chipOne.takeDac = chipString.takeDac = c.chipTakesDac;
    one.setChipset(&chipOne);
    string.setChipset(&chipString);
    std::vector<uint8_t> bytes(20);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x40 + 3 * i);
    for (IoBus* io : {&bytewise, &stringwise}) io->out8(DAC_WRITE_INDEX, 0xFD);
    for (uint8_t b : bytes) bytewise.out8(c.port, b);
    stringwise.outString(c.port, bytes);
    EXPECT_EQ(std::vector<uint8_t>(string.palette().begin(), string.palette().end()),
              std::vector<uint8_t>(one.palette().begin(), one.palette().end()));
    EXPECT_EQ(stringwise.in8(DAC_WRITE_INDEX), bytewise.in8(DAC_WRITE_INDEX));
    EXPECT_EQ(string.dacWrites(), one.dacWrites());
    EXPECT_EQ(chipString.taken, chipOne.taken);
    for (uint8_t index = 0; index < 0x20; ++index)
      EXPECT_EQ(string.reg(VgaRegisterFile::Attribute, index), one.reg(VgaRegisterFile::Attribute, index)) << int(index);
  }
}

std::vector<std::pair<uint32_t, uint32_t>> WrittenRuns(const Vga& vga) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  vga.written().forEachRun([&](uint32_t from, uint32_t to) { runs.emplace_back(from, to); });
  return runs;
}

// Display memory is written only through the write window, so the pages
// behind it count as written from the moment it is mapped.
TEST_F(VgaCore, ThePagesBehindTheWriteWindowCountAsWrittenFromItsMapping) {
  using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
  constexpr uint32_t SIZE = 1024 * 1024;
  EXPECT_EQ(WrittenRuns(vga), (Runs{{0, 0x10000}})) << "mapped at 0 from the start";
  vga.setWindowOffsets(0x70000, 0x30000);  // the read window marks nothing
  EXPECT_EQ(WrittenRuns(vga), (Runs{{0, 0x10000}, {0x30000, 0x40000}}));
  vga.clearWritten();
  EXPECT_EQ(WrittenRuns(vga), (Runs{{0x30000, 0x40000}})) << "the window still mapped stays marked";
  struct Case {
    uint32_t writeOffset;
    Runs runs;
  } cases[] = {{0x12345, {{0x12000, 0x23000}}},
               {SIZE - 0x4000, {{SIZE - 0x4000, SIZE}}},  // runs over the end: up to it
               {SIZE, {}},                                 // past the end: nothing behind it
               {SIZE + 0x10000, {}}};
  for (const Case& c : cases) {
    vga.setWindowOffsets(0, c.writeOffset);
    vga.clearWritten();
    EXPECT_EQ(WrittenRuns(vga), c.runs) << std::hex << c.writeOffset;
  }
  (void)vga.pixels();
  EXPECT_EQ(WrittenRuns(vga), Runs{}) << "reading marks nothing";
  (void)vga.vram();
  EXPECT_EQ(WrittenRuns(vga), (Runs{{0, SIZE}})) << "all of it handed out";
}

}  // namespace
