#pragma once
// Runs player code on a machine with a fake host, as the system would start it.
#include <functional>
#include <string>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "tests/support/FakeHost.h"

namespace testing_support {

inline machine::MachineConfig withConventionalKb(unsigned kb) {
  machine::MachineConfig c;
  c.conventionalKb = kb;
  return c;
}

struct PlayerRun {
  std::string out, err;
  machine::ProcessEnd end;
};

class PlayerHarness {
 public:
  explicit PlayerHarness(machine::MachineConfig config = {});

  // The whole program, with this command tail (" file -g").
  PlayerRun runProgram(const std::string& tail);
  // A prepared player (image taken, state fresh, arguments built) handed to `body`.
  PlayerRun runWithPlayer(const std::string& tail, const std::function<void(play::Player&)>& body);

  FakeHost host;
  machine::Machine machine;

 private:
  PlayerRun finish(machine::ProcessEnd end);
};

}  // namespace testing_support
