// How the player's ending gives back what the store took: the expanded-memory
// handle and the swap file, exactly once, however the process ends.
#include <gtest/gtest.h>

#include "play/top/Routines.h"
#include "play/top/Startup.h"
#include "play/store/BlockStore.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using machine::Ems;
using store_test::Pattern;

namespace {

class StoreShutdownTest : public store_test::StoreTest {
 protected:
  StoreShutdownTest() { config.emsKb = 16; }  // one page, so the third block needs the swap file

  // The player's own start-up and ending, with `body` in place of the main routine.
  machine::ProcessEnd runWholePlayer(const std::function<void(Player&)>& body) {
    machine::Machine& m = machine();
    return m.run("C:\\PLAY.EXE", "", ImageLayout::TOTAL_PARAS, [&](const machine::Process& process) {
      process_ = process;
      RunPlayer(m, process, body);
    });
  }
  // Fills conventional memory so that blocks go to expanded memory and then to the swap file.
  void takeEmsAndSwap(Player& p) {
    LeaveRoomForBlocks(p, 1);
    for (int i = 0; i < 3; ++i) {
      uint16_t handle;
      machine::FarPtr bytes;
      ASSERT_TRUE(NewBlock(p, handle, bytes)) << PendingText(p);
    }
    ASSERT_NE(p.state.store.EmsHandle, 0);
    ASSERT_NE(p.state.store.SwapHandle, 0);
    emsHandle_ = p.state.store.EmsHandle;
    swapName_ = p.state.store.SwapName;
    ASSERT_EQ(dir.names(), std::vector<std::string>{swapName_});
  }
  void expectGivenBackOnce() {
    EXPECT_EQ(machine().ems.callCount(Ems::DEALLOCATE), 1u);
    EXPECT_FALSE(machine().ems.pagesOf(emsHandle_));
    EXPECT_TRUE(dir.names().empty());
    // Running the final routines again (a second way out) gives back nothing more.
    dir.write(swapName_, Pattern(10, 1));
    Player again(machine(), process_);
    RunRoutines(again, FinalRoutines());
    EXPECT_EQ(machine().ems.callCount(Ems::DEALLOCATE), 1u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{swapName_});
  }

  machine::Process process_;
  uint16_t emsHandle_ = 0;
  std::string swapName_;
};

// Every break the host delivers: SIGINT, SIGTERM, the terminal's SIGHUP and SIGQUIT.
class BreakShutdownTest : public StoreShutdownTest, public ::testing::WithParamInterface<machine::BreakKind> {};

TEST_P(BreakShutdownTest, CtrlBreakGivesBackTheHandleAndDeletesTheSwapFileOnce) {
  bool resumed = false;
  machine::ProcessEnd end = runWholePlayer([&](Player& p) {
    takeEmsAndSwap(p);
    host.breakNow = GetParam();
    uint16_t handle;
    machine::FarPtr bytes;
    NewBlock(p, handle, bytes);  // the system ends the process at its next call
    resumed = true;
  });
  EXPECT_FALSE(resumed);
  EXPECT_EQ(end.breakKind, GetParam());
  expectGivenBackOnce();
}

INSTANTIATE_TEST_SUITE_P(EachBreak, BreakShutdownTest,
                         ::testing::Values(machine::BreakKind::Interrupt, machine::BreakKind::Terminate,
                                           machine::BreakKind::Hangup, machine::BreakKind::Quit));

// A lost X connection: the host runs the ending where the program stands,
// since Xlib's handler may not return, and the process exits after it.
TEST_F(StoreShutdownTest, AnEndingInPlaceGivesThemBackOnceBeforeTheHostExits) {
  machine::ProcessEnd end = runWholePlayer([&](Player& p) {
    takeEmsAndSwap(p);
    machine().terminateInPlace(machine::BreakKind::HostFailure);
    EXPECT_EQ(machine().ems.callCount(Ems::DEALLOCATE), 1u);
    EXPECT_TRUE(dir.names().empty());
  });
  // Here the host would have exited; the process's own end runs nothing twice.
  EXPECT_EQ(end.breakKind, machine::BreakKind::HostFailure);
  expectGivenBackOnce();
}

TEST_F(StoreShutdownTest, TheNormalEndingGivesThemBackOnce) {
  machine::ProcessEnd end = runWholePlayer([&](Player& p) { takeEmsAndSwap(p); });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.breakKind, machine::BreakKind::None);
  expectGivenBackOnce();
}

TEST_F(StoreShutdownTest, ARunThatNeverSwappedTouchesNoFile) {
  config.emsKb = 4096;
  dir.write("small.flc", Pattern(3 * 16'384, 2));
  machine::ProcessEnd end = runWholePlayer([&](Player& p) {
    uint16_t mapped, count;
    ASSERT_TRUE(MapFile(p, "small.flc", mapped, count));
    for (uint16_t n = 0; n < count; ++n) {
      machine::FarPtr bytes;
      uint16_t size;
      ASSERT_TRUE(GetBlock(p, mapped, n, bytes, size));
    }
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"small.flc"});
  EXPECT_EQ(machine().ems.totalCalls(), 0u);  // nor asked for expanded memory
  EXPECT_EQ(host.err, "");
}

TEST_F(StoreShutdownTest, TheMainRoutinePrintsAFailedMappingWithTheName) {
  dir.write("empty.flc", {});
  dir.writeSparse("huge.flc", 32u * 1024 * 1024 + 1);
  struct Case {
    const char* tail;
    const char* err;
  } cases[] = {{" missing.flc", "missing.flc: File not found\r\n"},
               {" empty.flc", "empty.flc: Cannot map empty file\r\n"},
               {" huge.flc", "huge.flc: Virtual memory full\r\n"}};
  for (const auto& c : cases) {
    host.err.clear();
    machine::Machine& m = machine();
    machine::ProcessEnd end = m.run("C:\\PLAY.EXE", c.tail, ImageLayout::TOTAL_PARAS,
                                    [&](const machine::Process& process) { ProcessEntry(m, process); });
    EXPECT_EQ(end.status, 0) << c.tail;
    EXPECT_EQ(host.err, c.err);
  }
}

}  // namespace
