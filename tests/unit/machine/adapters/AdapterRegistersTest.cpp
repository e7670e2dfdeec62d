/*
 * Drives the display adapters through their I/O ports and checks what the registers read back and
 * which 64 KB banks they select. Each test builds a rig for a named adapter, writes registers in
 * the order a program would, then compares port reads or the read and write banks with fixed
 * values. Order matters throughout: extension registers answer once their key is written, and some
 * reads change the state themselves. Tables of cases put several adapters through one sequence,
 * with small functions for the steps that differ.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/unit/machine/adapters/AdapterRig.h"

using namespace machine;
using testing_support::AdapterRig;

namespace {

// Index ports of the VGA sequencer, graphics controller and colour CRTC; the data port of each is
// one higher.
constexpr uint16_t SEQ = 0x3C4, GFX = 0x3CE, CRTC = 0x3D4;

// The Chips and Technologies extension enable, written in set-up mode.
void ChipsTechExtensions(AdapterRig& r, uint8_t enable) {
  // 1Eh and 0Eh differ in bit 4, which enters set-up mode. Port 103h takes the enable only between
  // these two writes, and the last one returns the board to normal operation.
  r.out(0x46E8, 0x1E);
  r.out(0x103, enable);
  r.out(0x46E8, 0x0E);
}
void OpenChipsTech(AdapterRig& r) { ChipsTechExtensions(r, 0x80); }
void CloseChipsTech(AdapterRig& r) { ChipsTechExtensions(r, 0x00); }

TEST(PlainVga, ExtensionsReadFFAndStandardRegistersHoldWhatIsWritten) {
  AdapterRig rig("none");
  struct Reg {
    uint16_t indexPort;
    uint8_t index;
  };
  for (Reg r : {Reg{SEQ, 0x02}, Reg{GFX, 0x05}, Reg{CRTC, 0x0C}, Reg{CRTC, 0x18}}) {
    rig.write(r.indexPort, r.index, 0x5A);
    EXPECT_EQ(rig.read(r.indexPort, r.index), 0x5A) << std::hex << r.indexPort << " " << int(r.index);
  }
  // 0Ah is written before each read, so FFh shows that nothing answers there rather than a stored
  // value coming back.
  for (Reg r : {Reg{SEQ, 0x06}, Reg{SEQ, 0x0B}, Reg{GFX, 0x09}, Reg{GFX, 0x0F}, Reg{CRTC, 0x1F}, Reg{CRTC, 0x33},
                Reg{0x3DE, 0x0D}, Reg{0x1CE, 0xBB}}) {
    rig.write(r.indexPort, r.index, 0x0A);
    EXPECT_EQ(rig.read(r.indexPort, r.index), 0xFF) << std::hex << r.indexPort << " " << int(r.index);
  }
  EXPECT_EQ(rig.in(0x3CD), 0xFF);
  EXPECT_EQ(rig.in(0x3DE), 0xFF);
  EXPECT_EQ(rig.machine.memory.read16(0xC0000), 0xAA55) << "the ROM signature";
}

TEST(Adapters, IndexPortsKeepTheirIndexAcrossDataAccesses) {
  struct Case {
    const char* adapter;
    uint16_t indexPort;
    uint8_t index;
    uint8_t indexReadsAs;
    void (*unlock)(AdapterRig&);  // what opens the registers first, if anything
  } cases[] = {{"ati", 0x1CE, 0xB2, 0xB2, nullptr},
               {"oak", 0x3DE, 0x11, 0x71, nullptr},
               {"chipstech", 0x3D6, 0x10, 0x10, OpenChipsTech}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    AdapterRig rig(c.adapter);
    if (c.unlock) c.unlock(rig);
    // The index is written just this once; every data access below must still reach the same
    // register. The Oak port returns 71h for index 11h, so the value read back is not always the
    // one written.
    rig.out(c.indexPort, c.index);
    uint16_t data = uint16_t(c.indexPort + 1);
    rig.out(data, 0x06);
    EXPECT_EQ(rig.in(c.indexPort), c.indexReadsAs);
    EXPECT_EQ(rig.in(data), 0x06);
    rig.out(data, uint8_t(rig.in(data) | 0x02));  // read-modify-write with one index write
    EXPECT_EQ(rig.in(data), 0x06);
    // 06h with bit 3 added is 0Eh. The step before adds a bit that was already set, so only this
    // one shows that a changed value is stored.
    rig.out(data, uint8_t(rig.in(data) | 0x08));
    EXPECT_EQ(rig.in(data), 0x0E);
  }
}

TEST(Adapters, MemoryRegistersReportTheBoardsMemoryWhateverIsWritten) {
  struct Case {
    const char* adapter;
    uint16_t indexPort;
    uint8_t index, bit;
  } cases[] = {{"ati", 0x1CE, 0xBB, 0x20}, {"oak", 0x3DE, 0x0D, 0x80}};
  for (const Case& c : cases) {
    for (unsigned kb : {256u, 512u, 1024u}) {
      SCOPED_TRACE(testing::Message() << c.adapter << " " << kb);
      AdapterRig rig(c.adapter, kb);
      // The bit is set from 512 KB up and clear at 256 KB.
      uint8_t expected = kb >= 512 ? c.bit : 0;
      EXPECT_EQ(rig.read(c.indexPort, c.index) & c.bit, expected);
      // Writes the opposite of the expected bit, so a register that merely stored its value would
      // fail the next check.
      rig.write(c.indexPort, c.index, uint8_t(expected ^ c.bit));
      EXPECT_EQ(rig.read(c.indexPort, c.index) & c.bit, expected);
    }
  }
}

TEST(Trident, VersionRegisterIsReadOnlyAndSwitchesRegisterSets) {
  AdapterRig rig("trident");
  // Reading 0Bh returns the version and also selects the new register set, which the write to 0Eh
  // below depends on.
  EXPECT_EQ(rig.read(SEQ, 0x0B), 3);
  // 02h ^ 03h is 01h; with bit 1 inverted again by the chip, that selects bank 3.
  rig.write(SEQ, 0x0E, 0x02 ^ 0x03);  // new set: bank 3, bit 1 inverted
  EXPECT_EQ(rig.writeBank(), 3u);
  rig.write(SEQ, 0x0B, 0x00);  // the old set: sequencer 0Eh is another register
  rig.write(SEQ, 0x0E, 0x05);
  EXPECT_EQ(rig.writeBank(), 3u);
  EXPECT_EQ(rig.read(SEQ, 0x0E), 0x05);
  EXPECT_EQ(rig.read(SEQ, 0x0B), 3) << "a write does not change the version";
  // The version read just above switched the sets, so index 0Eh now gives the 01h written first
  // and not the old set's 05h.
  EXPECT_EQ(rig.read(SEQ, 0x0E), 0x01) << "back in the new set";
}

TEST(Adapters, ExtensionKeysOpenAndCloseTheBankRegisters) {
  struct Case {
    const char* adapter;
    void (*open)(AdapterRig&);
    void (*close)(AdapterRig&);
    void (*selectBank)(AdapterRig&);  // writes the bank registers for `bank`
    uint32_t bank;
  } cases[] = {
      // The Video Seven's bank bit 1 is in a standard register: the same writes give bank 5.
      {"video7", [](AdapterRig& r) { r.write(SEQ, 0x06, 0xEA); }, [](AdapterRig& r) { r.write(SEQ, 0x06, 0xAE); },
       [](AdapterRig& r) {
         // F9h supplies bank bit 0. The 05h in F6h puts 01 in both the write and the read field,
         // worth 4 each, so both banks are 4 + 1 = 5.
         r.write(SEQ, 0xF9, 0x01);
         r.write(SEQ, 0xF6, 0x05);
       },
       5},
      {"paradise", [](AdapterRig& r) { r.write(GFX, 0x0F, 0x05); }, [](AdapterRig& r) { r.write(GFX, 0x0F, 0x00); },
       [](AdapterRig& r) { r.write(GFX, 0x09, 0x30); }, 3},
      {"compaq", [](AdapterRig& r) { r.write(GFX, 0x0F, 0x05); }, [](AdapterRig& r) { r.write(GFX, 0x0F, 0x0A); },
       [](AdapterRig& r) { r.write(GFX, 0x45, 0x30); }, 3},
      {"aheadb", [](AdapterRig& r) { r.write(GFX, 0x0F, 0x20); }, [](AdapterRig& r) { r.write(GFX, 0x0F, 0x00); },
       [](AdapterRig& r) { r.write(GFX, 0x0D, 0x33); }, 3},
      {"chipstech", OpenChipsTech, CloseChipsTech, [](AdapterRig& r) { r.write(0x3D6, 0x10, 0x0C); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    AdapterRig rig(c.adapter);
    // The lock is written explicitly, so the case does not depend on how a board starts. The same
    // bank writes then run closed and open, leaving the key as the only difference.
    c.close(rig);
    c.selectBank(rig);
    EXPECT_EQ(rig.writeBank(), 0u) << "closed: the bank register takes no write";
    c.open(rig);
    c.selectBank(rig);
    // The Paradise register counts 4 KB steps, for example: 30h is 48 * 4 KB = 192 KB, which is
    // bank 3.
    EXPECT_EQ(rig.writeBank(), c.bank);
    EXPECT_EQ(rig.readBank(), c.bank);
  }
}

// A board whose BIOS sits on another chip answers at its ports exactly as
// that chip alone does: reads after the same writes, and the banks they select.
TEST(Adapters, ABiosLayerAnswersItsChipsRegisters) {
  const std::pair<const char*, const char*> boards[] = {
      {"vesa", "none"}, {"everex-trident", "trident"}, {"everex-et4000", "tseng4000"}};
  // Runs one fixed series of writes and records every read together with the banks after it. Two
  // boards match only if the whole lists are equal, so a bank moved by an unexpected register
  // shows up too.
  auto session = [](AdapterRig& rig) {
    std::vector<uint32_t> seen;
    rig.out(0x3BF, 0x03);  // the Tseng key, and the Tseng extension key after it
    rig.out(0x3D8, 0xA0);
    for (uint16_t indexPort : {SEQ, GFX, CRTC, uint16_t(0x3DE), uint16_t(0x1CE)}) {
      for (unsigned index = 0; index < 0x40; ++index) {
        // The value varies with the index and wraps to a byte: index 3Fh gives 442, stored as BAh.
        // A write landing in the wrong register is thus likely to be noticed.
        rig.write(indexPort, uint8_t(index), uint8_t(index * 7 + 1));
        seen.push_back(rig.read(indexPort, uint8_t(index)));
        // Both banks go into one entry, the write bank above the read bank.
        seen.push_back(rig.writeBank() << 8 | rig.readBank());
      }
    }
    for (uint16_t port : {uint16_t(0x3CD), uint16_t(0x3C3), uint16_t(0x3DA)}) {
      rig.out(port, 0x21);
      seen.push_back(rig.in(port));
      seen.push_back(rig.writeBank() << 8 | rig.readBank());
    }
    return seen;
  };
  for (const auto& [layered, chip] : boards) {
    AdapterRig withBios(layered), alone(chip);
    EXPECT_EQ(session(withBios), session(alone)) << layered << " on " << chip;
  }
}

TEST(Adapters, ChipsTechEnableNeedsSetUpMode) {
  AdapterRig rig("chipstech");
  rig.out(0x103, 0x80);  // not in set-up mode: ignored
  rig.write(0x3D6, 0x10, 0x0C);
  // The extension registers stayed closed, so the value written above is not there to be read.
  EXPECT_EQ(rig.read(0x3D6, 0x10), 0xFF);
  EXPECT_EQ(rig.writeBank(), 0u);
}

TEST(Adapters, KeyRegistersReadBackTheLockState) {
  AdapterRig v7("video7");
  v7.write(SEQ, 0x06, 0xEA);
  // The key register returns 1 for open and 0 for closed, not the key that was written.
  EXPECT_EQ(v7.read(SEQ, 0x06), 1);
  v7.write(SEQ, 0x06, 0xAE);
  EXPECT_EQ(v7.read(SEQ, 0x06), 0);
  EXPECT_EQ(v7.read(SEQ, 0xF6), 0xFF);

  AdapterRig cirrus("cirrus");
  cirrus.write(CRTC, 0x0C, 0x12);
  // The key depends on CRTC register 0Ch: 12h ^ EAh = F8h opens the extensions, and the same byte
  // with its halves swapped, 8Fh, closes them.
  uint8_t key = cirrus.read(CRTC, 0x1F);
  EXPECT_EQ(key, 0x12 ^ 0xEA);
  cirrus.write(SEQ, 0x06, key);
  EXPECT_EQ(cirrus.read(SEQ, 0x06), 1);
  cirrus.write(SEQ, 0x06, uint8_t(key << 4 | key >> 4));
  EXPECT_EQ(cirrus.read(SEQ, 0x06), 0);

  AdapterRig ahead("aheada");
  ahead.write(GFX, 0x0F, 0x20);
  EXPECT_EQ(ahead.read(GFX, 0x0F), 0x20);
  AdapterRig aheadB("aheadb");
  aheadB.write(GFX, 0x0F, 0x20);
  // The same write reads back with bit 0 set on this board and without it on the one above.
  EXPECT_EQ(aheadB.read(GFX, 0x0F), 0x21);
}

TEST(Tseng4000, KeyOpensTheExtendedCrtcRegistersButNot33h) {
  AdapterRig rig("tseng4000");
  // This pair of writes leaves the extended registers closed; 03h and A0h further down open them.
  rig.out(0x3BF, 0x01);
  rig.out(0x3D8, 0x29);
  rig.write(CRTC, 0x34, 0x5A);
  EXPECT_EQ(rig.read(CRTC, 0x34), 0xFF);
  // Only the low half is kept, so FAh reads back as 0Ah.
  rig.write(CRTC, 0x33, 0xFA);
  EXPECT_EQ(rig.read(CRTC, 0x33), 0x0A) << "four bits, with or without the key";
  rig.out(0x3BF, 0x03);
  rig.out(0x3D8, 0xA0);
  rig.write(CRTC, 0x34, 0x5A);
  EXPECT_EQ(rig.read(CRTC, 0x34), 0x5A);
}

TEST(Adapters, SeparateReadAndWriteBanks) {
  struct Case {
    const char* adapter;
    void (*select)(AdapterRig&);  // write bank 2, read bank 3
  } cases[] = {
      {"tseng3000", [](AdapterRig& r) { r.out(0x3CD, 0x40 | 3 << 3 | 2); }},
      {"tseng4000", [](AdapterRig& r) { r.out(0x3CD, 0x32); }},
      {"aheadb",
       [](AdapterRig& r) {
         r.write(GFX, 0x0F, 0x20);
         r.write(GFX, 0x0D, 0x32);
       }},
      {"oak", [](AdapterRig& r) { r.write(0x3DE, 0x11, 0x32); }},
      {"video7",
       [](AdapterRig& r) {
         r.write(SEQ, 0x06, 0xEA);
         r.write(SEQ, 0xF6, 0x01);  // read bank bits 2-3 = 01: the read bank is 4 + 2
         // The miscellaneous output register is read at 3CCh and written at 3C2h. Bit 5 adds 2 to
         // both banks and the other bits are kept, so the write bank is 0 + 2 and the read bank 4
         // + 2.
         r.out(0x3C2, uint8_t(r.in(0x3CC) | 0x20));
         r.write(SEQ, 0xF9, 0x00);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    AdapterRig rig(c.adapter);
    // The layouts differ: the Tseng 3000 value has the write bank in bits 0-2 and the read bank in
    // bits 3-5, while 32h has the read bank in the high half.
    c.select(rig);
    EXPECT_EQ(rig.writeBank(), 2u);
    EXPECT_EQ(rig.readBank(), std::string(c.adapter) == "video7" ? 6u : 3u);
  }
}

TEST(Adapters, TextScreenFollowsTheBankInTextMode) {
  AdapterRig rig("paradise");
  Memory& memory = rig.machine.memory;
  rig.write(GFX, 0x0F, 0x05);
  // The two letters lie 4 KB apart. Moving the bank by one step brings the second to B8000h, where
  // 'B' then replaces it; with the bank back at 0, 'B' is found at B9000h.
  memory.write8(0xB8000, 'A');
  memory.write8(0xB9000, 'C');
  rig.write(GFX, 0x09, 0x01);  // 4 KB further on
  EXPECT_EQ(memory.read8(0xB8000), 'C');
  memory.write8(0xB8000, 'B');
  rig.write(GFX, 0x09, 0x00);
  EXPECT_EQ(memory.read8(0xB8000), 'A');
  EXPECT_EQ(memory.read8(0xB8000 + 0x1000), 'B');
}

TEST(AdapterFactory, EveryNameOfTheTableBuildsItsBoard) {
  std::vector<std::string_view> names = AdapterNames();
  ASSERT_GE(names.size(), 17u);
  EXPECT_EQ(names.front(), "vesa");  // the default
  EXPECT_EQ(names.back(), "none");
  for (std::string_view name : names) {
    auto adapter = CreateAdapter(name, 512, 64);
    ASSERT_NE(adapter, nullptr) << name;
    EXPECT_EQ(adapter->vramKb(), 512u);
  }
  // The factory returns null for a name it does not know, whereas a machine configured with that
  // name still works: its VESA call leaves AX as it was.
  EXPECT_EQ(CreateAdapter("hercules", 512, 64), nullptr);
  AdapterRig unknown("hercules");
  EXPECT_EQ(unknown.bios(0x4F00).AX, 0x4F00) << "an unknown name gets the plain VGA";
}

}  // namespace
