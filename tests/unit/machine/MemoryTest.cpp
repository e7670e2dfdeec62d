// The 1 MiB address space: wrap-around as on an 8086, bounded spans, far
// pointers as offset then segment, and typed views over the same bytes.
#include "machine/Memory.h"

#include <gtest/gtest.h>

using namespace machine;

namespace {

TEST(Memory, AddressesWrapAtOneMebibyte) {
  Memory m;
  m.write16(0xFFFFF, 0xBBAA);
  EXPECT_EQ(m.read8(0xFFFFF), 0xAA);
  EXPECT_EQ(m.read8(0x00000), 0xBB);
  m.write32(0xFFFFE, 0x44332211);
  EXPECT_EQ(m.read16(0x00000), 0x4433);
  EXPECT_EQ(m.read32(0xFFFFE), 0x44332211u);
  // FFFF:0010 is linear 100000h, which an 8086 sees as 0.
  EXPECT_EQ(linearOf(0xFFFF, 0x0010), 0x100000u);
  EXPECT_EQ(m.read8(linearOf(0xFFFF, 0x0011)), m.read8(0x00001));
}

TEST(Memory, FarPointersAreStoredOffsetFirst) {
  Memory m;
  m.writeFar(0x84, FarPtr{0x1234, 0xF000});
  EXPECT_EQ(m.read16(0x84), 0x1234);
  EXPECT_EQ(m.read16(0x86), 0xF000);
  EXPECT_EQ(m.readFar(0x84), (FarPtr{0x1234, 0xF000}));
  EXPECT_EQ((FarPtr{0x0010, 0xA000}).linear(), 0xA0010u);
  EXPECT_TRUE(FarPtr{}.isNull());
  EXPECT_FALSE((FarPtr{0, 1}).isNull());
}

TEST(Memory, SpansStayInsideTheAddressSpace) {
  Memory m;
  struct Case {
    uint32_t at;
    size_t length;
    bool given;
  } cases[] = {{0, Memory::SIZE, true},          {0xFFFFF, 1, true},        {0xFFFFF, 2, false},
               {Memory::SIZE, 0, true},          {Memory::SIZE, 1, false},  {Memory::SIZE + 1, 0, false},
               {0x1000, Memory::SIZE, false}};
  for (const Case& c : cases) {
    auto s = m.span(c.at, c.length);
    EXPECT_EQ(s.size(), c.given ? c.length : 0u) << std::hex << c.at << " " << c.length;
    if (c.given && c.length) {
      EXPECT_EQ(s.data(), m.data() + c.at);
    }
  }
}

TEST(Memory, TypedViewsAreTheSameBytes) {
  struct Record {
    uint16_t word;
    uint8_t bytes[2];
    FarPtr far;
  };
  Memory m;
  Record& r = m.view<Record>(0x2000);
  r.word = 0x1234;
  r.bytes[1] = 0x56;
  r.far = FarPtr{0x0010, 0x9000};
  EXPECT_EQ(m.read16(0x2000), 0x1234);
  EXPECT_EQ(m.read8(0x2003), 0x56);
  EXPECT_EQ(m.readFar(0x2004), (FarPtr{0x0010, 0x9000}));
  m.write8(0x2002, 0x78);
  EXPECT_EQ(r.bytes[0], 0x78);
  EXPECT_EQ(&m.view<Record>(0x2000), &r);
}

TEST(MemoryDeathTest, AViewThatWouldNotFitOrIsMisalignedIsALayoutBug) {
  Memory m;
  EXPECT_DEATH(m.view<uint32_t>(0xFFFFE), "");
  EXPECT_DEATH(m.view<uint32_t>(0x1001), "");
}

}  // namespace
