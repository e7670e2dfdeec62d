/*
 * Calls the store and stream routines through their register forms, which take arguments from a
 * Registers value and put results back into it. Each test fills the registers with marks, sets the
 * inputs, calls the form and compares what changed. The carry tells failure from success, and the
 * reason stays pending as a text. Handles returned in BX by one call are carried by hand into the
 * next set of registers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "play/core/Memory.h"
#include "play/store/BlockStore.h"
#include "play/store/RegisterForms.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using machine::Registers;
using store_test::Pattern;

namespace {

class RegisterFormsTest : public store_test::StoreTest {
 protected:
  // Registers with a recognisable value in each, the name at DS:SI when given.
  static Registers Marked(Player& p, const char* name = nullptr) {
    Registers r;
    r.AX = 0x1111, r.BX = 0x2222, r.CX = 0x3333, r.DX = 0x4444;
    r.SI = 0x5555, r.DI = 0x6666, r.BP = 0x9999, r.DS = 0x7777, r.ES = 0x8888;
    // The carry starts set, so a clear carry after a call proves that the form cleared it.
    r.carry = true;
    if (name) {
      MemBlock block;
      EXPECT_TRUE(MemAlloc(p, 64, block));
      // The length plus one takes the closing zero along; name and zero must fit the 64 bytes
      // allocated.
      std::memcpy(Bytes(p, block.at, 64).data(), name, std::strlen(name) + 1);
      r.DS = block.at.seg;
      r.SI = block.at.off;
    }
    return r;
  }
};

TEST_F(RegisterFormsTest, MapAndGetBlockUseTheirRegistersAndPreserveTheRest) {
  auto content = Pattern(20'000, 1);
  dir.write("a.flc", content);
  runPlayer([&](Player& p) {
    Registers r = Marked(p, "a.flc");
    // Copied after the name's address went into DS:SI, so the comparison covers that address and
    // not the marks.
    Registers before = r;
    regs::MapFile(p, r);
    ASSERT_FALSE(r.carry) << PendingText(p);
    EXPECT_EQ(r.BX, 0x8000);
    EXPECT_EQ(r.AX, 2);
    // AX and BX are left out because they carry the block count and the handle: 20,000 bytes make
    // 2 blocks.
    EXPECT_EQ(std::tie(r.CX, r.DX, r.SI, r.DI, r.DS, r.ES),
              std::tie(before.CX, before.DX, before.SI, before.DI, before.DS, before.ES));

    r = Marked(p);
    r.BX = 0x8000;
    // AX goes in as the block number and comes back as the size: block 1 holds 20,000 - 16,384 =
    // 3,616 bytes.
    r.AX = 1;
    before = r;
    regs::GetBlock(p, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.SI, 0);
    EXPECT_EQ(r.AX, 20'000 - 16'384);
    EXPECT_EQ(p.machine.memory.read8(machine::linearOf(r.DS, 0)), content[16'384]);
    // DS, SI and AX hold the result here, so the comparison covers the other registers.
    EXPECT_EQ(std::tie(r.BX, r.CX, r.DX, r.DI, r.ES), std::tie(before.BX, before.CX, before.DX, before.DI, before.ES));

    r = Marked(p);
    // The mapping's handle plus the block number is the handle of that block, so 0x8001 reaches
    // the same 3,616 bytes as block 1 above.
    r.BX = 0x8001;
    regs::GetBlockByHandle(p, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.AX, 20'000 - 16'384);
  });
}

TEST_F(RegisterFormsTest, FailureIsTheCarryWithTheTextPending) {
  runPlayer([&](Player& p) {
    // The handles sit at the edges: 0x7FFF is just below the first block handle, 0x8800 is 2,048
    // above it, and 20 is just past the stream table. Stream 3 is within the table but not open,
    // and 0x8000 is a valid number with no block behind it.
    struct Case {
      const char* what;
      void (*form)(Player&, Registers&);
      uint16_t bx;
      const char* text;
    } cases[] = {
        {"GetBlock", regs::GetBlock, 0x7FFF, "Bad block handle"},
        {"GetBlockByHandle", regs::GetBlockByHandle, 0xFFFF, "Bad block handle"},
        {"FreeBlock", regs::FreeBlock, 0x8800, "Bad block handle"},
        {"FreeBlock of a free descriptor", regs::FreeBlock, 0x8000, "Cannot free block"},
        {"StreamRead", regs::StreamRead, 0xFFFF, "Bad stream handle"},
        {"StreamWrite", regs::StreamWrite, 20, "Bad stream handle"},
        {"StreamClose", regs::StreamClose, 3, "Bad stream handle"},
    };
    for (const auto& c : cases) {
      Registers r = Marked(p);
      // Marked sets the carry, which would hide a form that forgot to report its failure.
      r.carry = false;
      r.BX = c.bx;
      r.CX = 16;
      c.form(p, r);
      EXPECT_TRUE(r.carry) << c.what;
      EXPECT_EQ(PendingText(p), c.text) << c.what;
    }
    Registers r = Marked(p, "missing.flc");
    regs::MapFile(p, r);
    EXPECT_TRUE(r.carry);
    // A failed mapping leaves BX as it was, while a failed NewBlock sets it to 0.
    EXPECT_EQ(r.BX, 0x2222);
    EXPECT_EQ(PendingText(p), "File not found");
  });
}

TEST_F(RegisterFormsTest, NewBlockGivesItsBytesInEsDiAndZeroOnFailure) {
  // 32 MB are 2,048 blocks of 16 KB, as many as the store can hold at once.
  dir.writeSparse("full.flc", 32u * 1024 * 1024);
  runPlayer([&](Player& p) {
    Registers r = Marked(p);
    regs::NewBlock(p, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.BX, 0x8000);
    EXPECT_EQ(r.DI, 0);
    EXPECT_NE(r.ES, 0x8888);
    Registers freeing = Marked(p);
    freeing.BX = r.BX;
    // The block must go back before the mapping below, which needs the whole room of the store.
    regs::FreeBlock(p, freeing);
    EXPECT_FALSE(freeing.carry);

    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "full.flc", mapped, count));
    r = Marked(p);
    regs::NewBlock(p, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.BX, 0);
    EXPECT_EQ(PendingText(p), "Virtual memory full");
  });
}

TEST_F(RegisterFormsTest, StreamBytesStayInsideTheCallersSegment) {
  auto content = Pattern(64, 3);
  dir.write("a.dat", content);
  runPlayer([&](Player& p) {
    Registers r = Marked(p, "a.dat");
    r.AX = 0x0072;
    regs::StreamOpen(p, r);
    ASSERT_FALSE(r.carry) << PendingText(p);
    uint16_t stream = r.BX;

    // 32 bytes to ES:FFF0: the last 16 wrap to ES:0000, as a string move would put them.
    constexpr machine::Seg ES = 0x5000;
    r = Marked(p);
    r.BX = stream;
    r.ES = ES;
    // 0xFFF0 + 32 is 0x10010, which leaves 0x0010 in a 16-bit DI. A plain linear copy would
    // instead put content[16] at 0x60000, the address checked last.
    r.DI = 0xFFF0;
    r.CX = 32;
    regs::StreamRead(p, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.AX, 32);
    EXPECT_EQ(r.DI, 0x0010);
    EXPECT_EQ(p.machine.memory.read8(machine::linearOf(ES, 0xFFF0)), content[0]);
    EXPECT_EQ(p.machine.memory.read8(machine::linearOf(ES, 0x0000)), content[16]);
    EXPECT_EQ(p.machine.memory.read8(machine::linearOf(ES, 0x0000) + 0x10000), 0);  // past the segment: untouched

    r = Marked(p);
    r.BX = stream;
    regs::StreamClose(p, r);
    EXPECT_FALSE(r.carry);

    r = Marked(p, "a.dat");
    // The low byte is still the 'r' of the first open, so a form that looked at AL alone would
    // accept this.
    r.AX = 0x1072;  // the mode is the whole of AX
    regs::StreamOpen(p, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(PendingText(p), "Bad mode in fopen");

    r = Marked(p, "b.dat");
    r.AX = 0x0077;
    regs::StreamOpen(p, r);
    ASSERT_FALSE(r.carry);
    stream = r.BX;
    r = Marked(p);
    r.BX = stream;
    // The source is the wrapped area that the read filled, so the write must wrap in the same way
    // to give the 32 bytes back in order.
    r.DS = ES;
    r.SI = 0xFFF0;
    r.CX = 32;
    regs::StreamWrite(p, r);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.AX, 32);
    EXPECT_EQ(r.SI, 0x0010);
    r.BX = stream;
    regs::StreamClose(p, r);
    // Looked at after the close, because 32 bytes may still wait in the stream's buffer before it.
    EXPECT_EQ(dir.read("b.dat"), std::vector<uint8_t>(content.begin(), content.begin() + 32));
  });
}

}  // namespace
