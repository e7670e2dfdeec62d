// A host that cannot return to the program (a broken X connection) runs the
// program's terminate handlers where it stands, once.
#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "tests/support/FakeHost.h"

namespace {

TEST(Machine, TerminateInPlaceRunsTheTerminateHandlersOnceWithoutUnwinding) {
  testing_support::FakeHost host;
  machine::Machine pc(host, machine::MachineConfig{});
  int cleanups = 0;
  bool stillRunning = false;
  machine::ProcessEnd end = pc.run("C:\\T.EXE", "", 16, [&](const machine::Process& p) {
    machine::FarPtr hook{0x0010, p.image()};
    pc.registerNative(hook, [&] {
      ++cleanups;
      return machine::layout::PARENT_RESUME;
    });
    pc.memory.writeFar(machine::linearOf(p.psp, 0x0A), hook);
    pc.terminateInPlace(machine::BreakKind::HostFailure);
    EXPECT_EQ(cleanups, 1);
    pc.terminateInPlace(machine::BreakKind::HostFailure);
    host.breakNow = machine::BreakKind::Interrupt;
    pc.checkBreak();  // no second ending while the first runs
    stillRunning = true;
  });
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(cleanups, 1);
  EXPECT_EQ(end.breakKind, machine::BreakKind::HostFailure);
}

}  // namespace
