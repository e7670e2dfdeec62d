/*
 * Runs adapter identification against simulated cards and checks the four things it records: the
 * kind, the mode table row, the bank routine and whether 512 KB are present. The two Expect
 * helpers call IdentifyAdapter themselves, so a test must prepare registers and start its port
 * trace before using them. Probing has an order and the first match wins, with VESA ahead of the
 * chip probes. Because probes write to registers and screen memory, several tests also check that
 * the old values are back afterwards. BankProbe is tested by itself, with bank selection functions
 * supplied here.
 */
#include <gtest/gtest.h>

#include "play/video/Identify.h"
#include "play/video/ModeTable.h"
#include "tests/unit/play/video/VideoRig.h"

using namespace play;
using testing_support::PortTrace;
using testing_support::VideoRig;

namespace {

// Kind, row and routine are separate because they do not always go together: an Everex board with
// a Trident chip takes the Trident routine but the Everex mode row, and Compaq uses the Tseng 3000
// row with a routine of its own.
struct Expected {
  const char* adapter;
  AdapterKind kind;
  uint8_t row;
  BankRoutine bank;
  bool has512KWith1M;
  // Where this is true the flag comes out set even on a 256 KB card, as with VESA, Trident and
  // Paradise.
  bool has512KWith256K;
};

// Cirrus is recognised but gets no bank routine, and its memory flag stays clear even with 1 MB.
const Expected EVERY_KIND[] = {
    {"vesa", AdapterKind::Vesa, ROW_VESA, BankRoutine::VesaWindowA, true, true},
    {"ati", AdapterKind::Ati, ROW_ATI, BankRoutine::Ati, true, false},
    {"everex", AdapterKind::Everex, ROW_EVEREX, BankRoutine::Everex, true, false},
    {"everex-trident", AdapterKind::Trident, ROW_EVEREX, BankRoutine::Trident, true, false},
    {"everex-et4000", AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000, true, false},
    {"trident", AdapterKind::Trident, ROW_TRIDENT, BankRoutine::Trident, true, true},
    {"video7", AdapterKind::Video7, ROW_VIDEO7, BankRoutine::Video7, true, false},
    {"cirrus", AdapterKind::Cirrus, ROW_CIRRUS, BankRoutine::None, false, false},
    {"paradise", AdapterKind::Paradise, ROW_PARADISE, BankRoutine::Paradise, true, true},
    {"chipstech", AdapterKind::ChipsTech, ROW_CHIPSTECH, BankRoutine::ChipsTech, true, false},
    {"tseng3000", AdapterKind::Tseng3000, ROW_TSENG3000, BankRoutine::Tseng3000, true, true},
    {"tseng4000", AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000, true, true},
    {"aheada", AdapterKind::AheadA, ROW_AHEAD, BankRoutine::AheadA, true, true},
    {"aheadb", AdapterKind::AheadB, ROW_AHEAD, BankRoutine::AheadB, true, true},
    {"oak", AdapterKind::Oak, ROW_OAK, BankRoutine::Oak, true, false},
    {"compaq", AdapterKind::Compaq, ROW_TSENG3000, BankRoutine::Compaq, true, true},
};

void ExpectIdentified(VideoRig& rig, AdapterKind kind, uint8_t row, BankRoutine bank, bool has512K) {
  // The fields are compared only after success, and an ASSERT leaves this helper at once if
  // identification fails.
  ASSERT_TRUE(IdentifyAdapter(rig.player));
  const VideoState& v = rig.player.state.video;
  EXPECT_EQ(v.Kind, kind);
  EXPECT_EQ(v.ModeRow, row);
  EXPECT_EQ(v.Bank, bank);
  EXPECT_EQ(v.Has512K != 0, has512K);
}

// A failed identification has to leave the fields at their empty values, with no trace of a probe
// that matched halfway.
void ExpectUnidentified(VideoRig& rig) {
  EXPECT_FALSE(IdentifyAdapter(rig.player));
  const VideoState& v = rig.player.state.video;
  EXPECT_EQ(v.Kind, AdapterKind::Unidentified);
  EXPECT_EQ(v.ModeRow, 0);
  EXPECT_EQ(v.Bank, BankRoutine::None);
  EXPECT_EQ(v.Has512K, 0);
}

TEST(IdentifyAdapter, RecognisesEveryFamilyWithItsRowRoutineAndMemory) {
  for (const Expected& e : EVERY_KIND) {
    SCOPED_TRACE(e.adapter);
    VideoRig big(e.adapter, 1024);
    ExpectIdentified(big, e.kind, e.row, e.bank, e.has512KWith1M);
    // The second size gets a rig of its own, so nothing recorded for the large card can reach the
    // small one.
    VideoRig small(e.adapter, 256);
    ExpectIdentified(small, e.kind, e.row, e.bank, e.has512KWith256K);
    EXPECT_EQ(small.player.state.CurrentBank, 0xFF) << "identification leaves CurrentBank alone";
  }
}

TEST(IdentifyAdapter, PlainVgaPassesNoProbe) {
  VideoRig rig("none");
  ExpectUnidentified(rig);
}

TEST(IdentifyAdapter, VesaBiosWinsOverAChipsetThatWouldPass) {
  VideoRig chipAlone(machine::MakeTseng4000(256));
  ExpectIdentified(chipAlone, AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000, true);
  // The VESA BIOS lies over an Everex BIOS, which lies over a Trident chip. Either inner layer
  // would be recognised without it, so this result shows that VESA is asked first.
  VideoRig withVesa(machine::MakeVesa(256, 64, machine::MakeEverexBios(0x6781, machine::MakeTrident(256))));
  ExpectIdentified(withVesa, AdapterKind::Vesa, ROW_VESA, BankRoutine::VesaWindowA, true);
}

TEST(IdentifyAdapter, EverexBoardNumberChoosesTheChip) {
  // The last hex digit of the board number does not matter: 0x6250 and 0x625F both choose the
  // Tseng 4000, and 0x6780 and 0x6783 both choose the Trident.
  struct Case {
    uint16_t board;
    AdapterKind kind;
    uint8_t row;
    BankRoutine bank;
  } cases[] = {
      {0x6250, AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000},
      {0x625F, AdapterKind::Tseng4000, ROW_TSENG4000, BankRoutine::Tseng4000},
      {0x6780, AdapterKind::Trident, ROW_EVEREX, BankRoutine::Trident},
      {0x6783, AdapterKind::Trident, ROW_EVEREX, BankRoutine::Trident},
      {0x2360, AdapterKind::Trident, ROW_EVEREX, BankRoutine::Trident},
      {0x6730, AdapterKind::Everex, ROW_EVEREX, BankRoutine::Everex},
      {0x6790, AdapterKind::Everex, ROW_EVEREX, BankRoutine::Everex},
  };
  for (const Case& c : cases) {
    for (unsigned kb : {256u, 512u, 1024u}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.board << " " << std::dec << kb);
      VideoRig rig(machine::MakeEverexBios(c.board, machine::MakeEverexChip(kb)));
      // On Everex boards the memory flag follows the real size, clear at 256 KB and set from 512
      // KB, even when the chip chosen is a Trident or Tseng 4000. Those chips on their own report
      // the flag at 256 KB too.
      ExpectIdentified(rig, c.kind, c.row, c.bank, kb >= 512);
    }
  }
}

TEST(IdentifyAdapter, TridentVersionsTwoToFifteenOnly) {
  // The limits are tested from both sides. 0x23 has 3 in its low four bits, so it would pass if
  // only those were compared; the larger value has to be refused.
  struct Case {
    uint8_t version;
    bool trident;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {15, true}, {16, false}, {0x23, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.version));
    VideoRig rig(machine::MakeTrident(1024, c.version));
    if (c.trident)
      ExpectIdentified(rig, AdapterKind::Trident, ROW_TRIDENT, BankRoutine::Trident, true);
    else
      ExpectUnidentified(rig);
  }
}

TEST(IdentifyAdapter, AheadRevisionsAAndBOnly) {
  // Both accepted revisions share a mode row and differ in the bank routine. Revision 2 is
  // refused, not treated as the nearest known one.
  struct Case {
    uint8_t revision;
    AdapterKind kind;
    BankRoutine bank;
  } cases[] = {{0, AdapterKind::AheadA, BankRoutine::AheadA},
               {1, AdapterKind::AheadB, BankRoutine::AheadB},
               {2, AdapterKind::Unidentified, BankRoutine::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.revision));
    VideoRig rig(machine::MakeAhead(1024, c.revision));
    if (c.kind == AdapterKind::Unidentified)
      ExpectUnidentified(rig);
    else
      ExpectIdentified(rig, c.kind, ROW_AHEAD, c.bank, true);
  }
}

// A chip that holds CRTC 33h like an ET4000 but has no segment select port;
// its graphics 0Fh reads back 21h as an Ahead B's does.
class Crtc33Only : public machine::Adapter {
 public:
  using Adapter::Adapter;
  // Returns true for the two registers this chip has. For CRTC 33h the value stays as it came in,
  // so the test can set it beforehand, while graphics 0Fh is replaced by 21h.
  bool readRegister(machine::Vga&, machine::VgaRegisterFile file, uint8_t index, uint8_t& value) override {
    if (file == machine::VgaRegisterFile::Graphics && index == 0x0F) value = 0x21;
    return (file == machine::VgaRegisterFile::Crtc && index == 0x33) ||
           (file == machine::VgaRegisterFile::Graphics && index == 0x0F);
  }
};

TEST(IdentifyAdapter, Crtc33WithoutSegmentSelectIsNoTsengChip) {
  VideoRig rig(std::make_unique<Crtc33Only>(1024));
  // A value other than zero, so that a probe which merely cleared the register would be noticed.
  rig.machine.vga.reg(machine::VgaRegisterFile::Crtc, 0x33) = 0x07;
  PortTrace trace(rig.machine);
  // CRTC 33h makes the probe take the chip for an ET4000 at first. The segment select then fails
  // to answer, the Tseng match is dropped, and the later Ahead probe finds its 21h.
  ExpectIdentified(rig, AdapterKind::AheadB, ROW_AHEAD, BankRoutine::AheadB, true);
  EXPECT_EQ(rig.machine.vga.reg(machine::VgaRegisterFile::Crtc, 0x33), 0x07) << "the saved value is back";
  auto writes = trace.writes();
  auto key = std::find(writes.begin(), writes.end(), PortTrace::Access{0x3BF, 0x03, true, true});
  ASSERT_NE(key, writes.end()) << "the ET4000 was noted and its key set";
  // The key is a pair of writes in succession, so the second must stand directly behind the first.
  EXPECT_EQ(*(key + 1), (PortTrace::Access{0x3D8, 0xA0, true, true}));
}

TEST(IdentifyAdapter, SegmentSelectAloneIsTseng3000) {
  VideoRig rig("tseng3000");
  ExpectIdentified(rig, AdapterKind::Tseng3000, ROW_TSENG3000, BankRoutine::Tseng3000, true);
  EXPECT_EQ(rig.machine.vga.writeOffset(), 0u) << "the segment select has its old value again";
}

TEST(IdentifyAdapter, CirrusProbeLeavesTheStartAddressAsItWas) {
  // One card is a Cirrus and two are not, so the register has to be restored whether the probe
  // passes or fails.
  for (const char* adapter : {"cirrus", "paradise", "none"}) {
    SCOPED_TRACE(adapter);
    VideoRig rig(adapter);
    rig.machine.vga.reg(machine::VgaRegisterFile::Crtc, 0x0C) = 0x5A;
    IdentifyAdapter(rig.player);
    EXPECT_EQ(rig.machine.vga.reg(machine::VgaRegisterFile::Crtc, 0x0C), 0x5A);
  }
}

TEST(IdentifyAdapter, AtiMemoryIsReadWithInterruptsOff) {
  VideoRig rig("ati");
  PortTrace trace(rig.machine);
  IdentifyAdapter(rig.player);
  // The fields are port, value, whether it is a write, and whether interrupts were on. Index BBh
  // is written and its data 20h read, both with interrupts off. The whole list is compared, so an
  // ATI card must be settled without touching another port.
  std::vector<PortTrace::Access> expected = {{0x1CE, 0xBB, true, false}, {0x1CF, 0x20, false, false}};
  EXPECT_EQ(trace.accesses, expected);
  EXPECT_TRUE(rig.machine.cpu.interruptsEnabled());
}

// A 16-bit write to the index port puts the low byte in the index and the high byte in the data
// port after it, so bank 1 sends 0x0109. The number goes in unshifted and thus counts 4 KB steps,
// whereas SelectBank sends 0x50 for its 64 KB bank 5.
void SelectThroughParadise(Player& p, uint8_t bank) { p.machine.io.out16(0x3CE, uint16_t(bank << 8 | 0x09)); }
void SelectNothing(Player&, uint8_t) {}

TEST(BankProbe, PassesWhereBanksDifferAndRestoresTheScreenByte) {
  // The probe has to fail for either reason: a card without such banks, or a card with banks whose
  // selection function does nothing.
  struct Case {
    const char* adapter;
    ProbeBankSelect select;
    bool passes;
  } cases[] = {{"paradise", SelectThroughParadise, true},
               {"none", SelectThroughParadise, false},
               {"paradise", SelectNothing, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VideoRig rig(c.adapter);
    machine::Memory& memory = rig.machine.memory;
    rig.machine.io.out16(0x3CE, 0x050F);  // unlocks the Paradise registers
    // 'A' goes to bank 0 and 'B' to bank 1 at the same address. On a card without banks both land
    // on one byte and 'B' remains.
    memory.write8(0xB8000, 'A');
    SelectThroughParadise(rig.player, 1);
    memory.write8(0xB8000, 'B');
    SelectThroughParadise(rig.player, 0);
    // Read back instead of assumed, because this byte is 'A' with banks and 'B' without them.
    uint8_t bank0 = memory.read8(0xB8000);

    EXPECT_EQ(BankProbe(rig.player, 1, 0, c.select), c.passes);
    EXPECT_EQ(memory.read8(0xB8000), bank0);
    EXPECT_EQ(rig.machine.vga.writeOffset(), 0u) << "bank 0 is left selected";
    // The probe may write to both banks, so bank 1 is checked for its old byte as well.
    SelectThroughParadise(rig.player, 1);
    EXPECT_EQ(memory.read8(0xB8000), 'B');
  }
}

}  // namespace
