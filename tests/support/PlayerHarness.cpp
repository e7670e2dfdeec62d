/*
 * Runs the player on an emulated machine, either whole through its process entry or with a test's
 * body called once the image and argument list are prepared, and returns the captured output with
 * how the process ended.
 */
#include "tests/support/PlayerHarness.h"

#include "play/core/ArgList.h"
#include "play/top/Startup.h"

namespace testing_support {

PlayerHarness::PlayerHarness(machine::MachineConfig config) : machine(host, config) {
  // The lambda holds `this`, so the harness must stay at one address.
  host.machineNow = [this] { return machine.clock.now(); };
}

PlayerRun PlayerHarness::finish(machine::ProcessEnd end) {
  PlayerRun r{host.out, host.err, end};
  // Cleared so that the next run's result holds only its own output.
  host.out.clear();
  host.err.clear();
  return r;
}

PlayerRun PlayerHarness::runProgram(const std::string& tail) {
  auto end = machine.run("C:\\GAME\\PLAY.EXE", tail, play::ImageLayout::TOTAL_PARAS,
                         [&](const machine::Process& p) { play::ProcessEntry(machine, p); });
  return finish(end);
}

PlayerRun PlayerHarness::runWithPlayer(const std::string& tail, const std::function<void(play::Player&)>& body) {
  auto end = machine.run("C:\\GAME\\PLAY.EXE", tail, play::ImageLayout::TOTAL_PARAS, [&](const machine::Process& proc) {
    play::Player p(machine, proc);
    play::PrepareImage(p);
    play::BuildArgList(p);
    body(p);
  });
  return finish(end);
}

}  // namespace testing_support
