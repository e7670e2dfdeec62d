// The port bus: routing to devices, the open bus, word writes and the cost
// of a read in virtual time.
#include "machine/IoBus.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/Clock.h"
#include "machine/Machine.h"
#include "tests/support/FakeHost.h"

using namespace machine;

namespace {

// Answers every port with its low byte plus `base`, and records writes.
struct Recorder : PortDevice {
  explicit Recorder(uint8_t base) : base(base) {}
  // The sum is cut to eight bits, so a value read tells both device and port: b, with base 80h,
  // answers 117h with 97h.
  uint8_t in(uint16_t port) override { return uint8_t(port + base); }
  void out(uint16_t port, uint8_t value) override { writes.push_back({port, value}); }
  struct Write {
    uint16_t port;
    uint8_t value;
    // The vector comparisons in the tests need this equality.
    bool operator==(const Write&) const = default;
  };
  uint8_t base;
  std::vector<Write> writes;
};

TEST(IoBus, PortsReachTheDeviceMappedLastAndUnmappedOnesReadFF) {
  IoBus io;
  Recorder a(0x00), b(0x80);
  io.map(0x100, 0x10F, &a);
  io.map(0x108, 0x117, &b);  // replaces a from 108h on
  // A hole inside b's range does not bring a back, although a was mapped there first: 10Ch reads
  // FFh and the 3 written to it reaches neither list.
  io.unmap(0x10C, 0x10C);
  struct Case {
    uint16_t port;
    uint8_t reads;
  } cases[] = {{0x0FF, 0xFF}, {0x100, 0x00}, {0x107, 0x07}, {0x108, 0x88},
               {0x10C, 0xFF}, {0x117, 0x97}, {0x118, 0xFF}, {0xFFFF, 0xFF}};
  for (const Case& c : cases) EXPECT_EQ(io.in8(c.port), c.reads) << std::hex << c.port;
  io.out8(0x107, 1);
  io.out8(0x108, 2);
  io.out8(0x10C, 3);  // no device: dropped
  io.out8(0x200, 4);
  EXPECT_EQ(a.writes, (std::vector<Recorder::Write>{{0x107, 1}}));
  EXPECT_EQ(b.writes, (std::vector<Recorder::Write>{{0x108, 2}}));
}

TEST(IoBus, AStringOutputIsEachByteToTheOnePortInOrder) {
  IoBus io;
  Recorder d(0);
  io.map(0x3C9, 0x3C9, &d);
  const uint8_t bytes[] = {7, 8, 9};
  // All three bytes go to 3C9h; the port does not advance as it does for the high byte of a word
  // write.
  io.outString(0x3C9, bytes);
  io.outString(0x3CA, bytes);  // no device: dropped
  io.outString(0x3C9, {});
  EXPECT_EQ(d.writes, (std::vector<Recorder::Write>{{0x3C9, 7}, {0x3C9, 8}, {0x3C9, 9}}));
}

TEST(IoBus, AWordWriteIsTheLowByteToThePortThenTheHighByteToTheNext) {
  IoBus io;
  Recorder d(0);
  // One recorder stands behind all three mappings, so its single list shows the order of the bytes
  // across ports.
  io.map(0x3C4, 0x3C5, &d);
  io.map(0xFFFF, 0xFFFF, &d);
  io.map(0x0000, 0x0000, &d);
  io.out16(0x3C4, 0xEA06);
  io.out16(0xFFFF, 0x1234);  // the next port wraps to 0
  EXPECT_EQ(d.writes, (std::vector<Recorder::Write>{{0x3C4, 0x06}, {0x3C5, 0xEA}, {0xFFFF, 0x34}, {0x0000, 0x12}}));
}

TEST(IoBus, EachReadCostsMachineTimeInVirtualTime) {
  testing_support::FakeHost host;
  Clock clock(host, TimeMode::Virtual, 0);
  IoBus io(&clock);
  int64_t t0 = clock.now();
  // No device is mapped at 3DAh; the read is charged all the same.
  io.in8(0x3DA);
  io.in8(0x3DA);
  io.out8(0x3C8, 0);  // writes are free
  EXPECT_EQ(clock.now() - t0, 2 * Clock::PORT_READ_COST);
  // The second bus charges the same clock, so the start time has to be taken again before its
  // read.
  IoBus dear(&clock, 16'000);
  t0 = clock.now();
  dear.in8(0x3DA);
  EXPECT_EQ(clock.now() - t0, 16'000) << "the cost it was made with";
}

TEST(IoBus, TheMachinesBusChargesTheCostItsConfigurationGives) {
  testing_support::FakeHost host;
  MachineConfig config;
  config.portReadNanos = 16'000;
  Machine m(host, config);
  // Taken after the machine is built, so that only the read itself is measured.
  int64_t t0 = m.clock.now();
  m.io.in8(0x3DA);
  EXPECT_EQ(m.clock.now() - t0, 16'000);
}

}  // namespace
