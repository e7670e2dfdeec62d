// The 1 MiB address space: wrap-around as on an 8086, bounded spans, far
// pointers as offset then segment, and typed views over the same bytes.
#include "machine/Memory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace machine;

namespace {

TEST(Memory, AddressesWrapAtOneMebibyte) {
  Memory m;
  // The low byte AAh takes the last address and the high byte BBh wraps to address 0.
  m.write16(0xFFFFF, 0xBBAA);
  EXPECT_EQ(m.read8(0xFFFFF), 0xAA);
  EXPECT_EQ(m.read8(0x00000), 0xBB);
  // Lowest byte first, 11h and 22h fill the last two addresses and 33h and 44h land at 0 and 1,
  // which is why the word at 0 reads 4433h.
  m.write32(0xFFFFE, 0x44332211);
  EXPECT_EQ(m.read16(0x00000), 0x4433);
  EXPECT_EQ(m.read32(0xFFFFE), 0x44332211u);
  // FFFF:0010 is linear 100000h, which an 8086 sees as 0.
  EXPECT_EQ(linearOf(0xFFFF, 0x0010), 0x100000u);
  // linearOf does not wrap its sum, here 100001h; the access does, and so reaches address 1.
  EXPECT_EQ(m.read8(linearOf(0xFFFF, 0x0011)), m.read8(0x00001));
  // The processor's loads and stores, of 1 to 4 bytes, wrap alike.
  m.store(0xFFFFD, 0x88776655, 4);
  EXPECT_EQ(m.read8(0xFFFFD), 0x55);
  EXPECT_EQ(m.read16(0xFFFFE), 0x7766);
  EXPECT_EQ(m.read8(0x00000), 0x88);
  EXPECT_EQ(m.load(0xFFFFD, 4), 0x88776655u);
  // Bytes 77h at FFFFFh and 88h at 0 make up the word, low byte first.
  EXPECT_EQ(m.load(0xFFFFF, 2), 0x8877u);
  // An address that is itself past the end is reduced too: 1FFFFEh is read as FFFFEh.
  EXPECT_EQ(m.load(0x100000 + 0xFFFFE, 1), 0x66u);
  m.store(0x1234, 0xABCD, 2);
  m.store(0x1236, 0xEF, 1);
  // The top byte, at 1237h, was not stored to, so this also relies on fresh memory being zero
  // there.
  EXPECT_EQ(m.read32(0x1234), 0x00EFABCDu);
  EXPECT_EQ(m.load(0x1235, 3), 0x00EFABu);
}

TEST(Memory, FarPointersAreStoredOffsetFirst) {
  Memory m;
  // FarPtr's members come in the same order as in memory, offset first: this is F000:1234.
  m.writeFar(0x84, FarPtr{0x1234, 0xF000});
  EXPECT_EQ(m.read16(0x84), 0x1234);
  EXPECT_EQ(m.read16(0x86), 0xF000);
  EXPECT_EQ(m.readFar(0x84), (FarPtr{0x1234, 0xF000}));
  // The segment counts 16-byte steps: A000h * 16 + 10h = A0010h.
  EXPECT_EQ((FarPtr{0x0010, 0xA000}).linear(), 0xA0010u);
  EXPECT_TRUE(FarPtr{}.isNull());
  // Both halves must be zero for a null pointer; 0001:0000 is a real address.
  EXPECT_FALSE((FarPtr{0, 1}).isNull());
}

// A span is given whole or comes back empty. It is neither cut short at the end of memory nor
// wrapped, unlike the loads and stores: two bytes at FFFFFh give none.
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
    // An empty span carries no promise about its pointer, so the address is compared only where
    // bytes were given.
    if (c.given && c.length) {
      EXPECT_EQ(s.data(), m.data() + c.at);
    }
  }
}

TEST(Memory, TypedViewsAreTheSameBytes) {
  // The members sit at offsets 0, 2 and 4 with no padding between them, which the checks through
  // plain addresses rely on: bytes[1] is 2003h and far starts at 2004h.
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
  // Both overloads hand out the memory itself, not a copy, so writes pass in both directions.
  EXPECT_EQ(&m.view<Record>(0x2000), &r);
  EXPECT_EQ(&std::as_const(m).view<Record>(0x2000), &r);
}

TEST(MemoryDeathTest, AViewThatWouldNotFitOrIsMisalignedIsALayoutBug) {
  Memory m;
  // Four bytes are asked for where two remain. A view cannot wrap, since it is one reference into
  // the bytes. The empty pattern accepts whatever message the dying process prints.
  EXPECT_DEATH(m.view<uint32_t>(0xFFFFE), "");
  // There is ample room here, so the odd address alone must end the process.
  EXPECT_DEATH(m.view<uint32_t>(0x1001), "");
  EXPECT_DEATH(std::as_const(m).view<uint32_t>(0xFFFFE), "");
  EXPECT_DEATH(std::as_const(m).view<uint32_t>(0x1001), "");
}

// What writes or hands out writable bytes marks their pages (a view or span
// as handed out too, since it may be held); reads mark nothing.
TEST(Memory, WritesAndWritableViewsMarkTheirPagesUntilCleared) {
  constexpr uint32_t P = WrittenPages::PAGE_BYTES;
  using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    const char* what;
    // The lambdas capture nothing and so convert to plain function pointers; each gets a Memory of
    // its own.
    void (*touch)(Memory&);
    // Runs are half-open, rounded out to whole pages, and neighbouring pages join into one. The
    // span of 3000h bytes at 12345h ends at 15345h, so it marks 12000h up to 16000h.
    Runs runs;
    // True where the caller received a writable pointer or reference. Those pages must appear in
    // handedOut() as well as written(), while a finished write appears in written() alone.
    bool handedOut;
  } cases[] = {
      {"reads", [](Memory& m) {
         (void)m.read32(0x5000);
         (void)std::as_const(m).span(0x9000, 100);
         (void)std::as_const(m).data();
         (void)std::as_const(m).view<uint32_t>(0xA000);
       }, {}, false},
      {"a byte", [](Memory& m) { m.write8(0x5FFF, 1); }, {{5 * P, 6 * P}}, false},
      {"a word across pages", [](Memory& m) { m.write16(0x5FFF, 1); }, {{5 * P, 7 * P}}, false},
      {"a word wrapping at 1 MiB", [](Memory& m) { m.write16(0xFFFFF, 1); }, {{0, P}, {Memory::SIZE - P, Memory::SIZE}}, false},
      {"a load", [](Memory& m) { (void)m.load(0x5FFE, 4); }, {}, false},
      {"a stored byte", [](Memory& m) { m.store(0x6000, 1, 1); }, {{6 * P, 7 * P}}, false},
      {"a stored double word across pages", [](Memory& m) { m.store(0x5FFE, 1, 4); }, {{5 * P, 7 * P}}, false},
      {"a stored double word wrapping", [](Memory& m) { m.store(0xFFFFE, 1, 4); }, {{0, P}, {Memory::SIZE - P, Memory::SIZE}}, false},
      {"a far pointer", [](Memory& m) { m.writeFar(0x84, FarPtr{1, 2}); }, {{0, P}}, false},
      {"a span", [](Memory& m) { (void)m.span(0x12345, 0x3000); }, {{0x12000, 0x16000}}, true},
      {"a span refused", [](Memory& m) { (void)m.span(0xFFFFF, 2); }, {}, true},
      {"a view", [](Memory& m) { (void)m.view<uint32_t>(0x7FFC); }, {{7 * P, 8 * P}}, true},
      {"all of it", [](Memory& m) { (void)m.data(); }, {{0, Memory::SIZE}}, true},
  };
  auto runsOf = [](const WrittenPages& w) {
    Runs runs;
    w.forEachRun([&](uint32_t from, uint32_t to) { runs.emplace_back(from, to); });
    return runs;
  };
  for (const Case& c : cases) {
    Memory m;
    EXPECT_FALSE(m.written().any()) << c.what;
    c.touch(m);
    EXPECT_EQ(runsOf(m.written()), c.runs) << c.what;
    EXPECT_EQ(runsOf(m.handedOut()), c.handedOut ? c.runs : Runs{}) << c.what;
    // One call has to empty both sets, the handed-out pages included.
    m.clearWritten();
    EXPECT_FALSE(m.written().any()) << c.what;
    EXPECT_FALSE(m.handedOut().any()) << c.what;
  }
}

}  // namespace
