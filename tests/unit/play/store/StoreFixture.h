#pragma once
// A player process on a machine with a scratch directory as its current
// directory, for tests of the block store and its backing stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Player.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace store_test {

// A scratch directory, with what the store's tests look at in it.
class ScratchDir : public testing_support::TempDir {
 public:
  std::string file(const std::string& name) const { return path() + "/" + name; }
  // A file of `size` bytes that takes no disk space.
  void writeSparse(const std::string& name, uint64_t size) const;
  std::vector<uint8_t> read(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted
};

// Bytes that differ from block to block and from file to file.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed);

class StoreTest : public ::testing::Test {
 protected:
  StoreTest();

  // The machine, made on first use from `config`.
  machine::Machine& machine();
  // Runs `body` as the player's process after the start-up that the store
  // needs: the program image taken, the state fresh, InitBlockStore.
  machine::ProcessEnd runPlayer(const std::function<void(play::Player&)>& body) { return RunPlayerOn(machine(), body); }
  static machine::ProcessEnd RunPlayerOn(machine::Machine& m, const std::function<void(play::Player&)>& body);

  // Takes conventional memory away until exactly `blocks` 16 KB buffers fit,
  // with some room left for small allocations.
  static void LeaveRoomForBlocks(play::Player& p, unsigned blocks);
  static std::span<uint8_t> Bytes(play::Player& p, machine::FarPtr at, size_t size = 16'384);
  // A new 16 KB block of conventional memory filled with Pattern(seed), and
  // whether a 16 KB area holds that pattern.
  static machine::FarPtr PatternArea(play::Player& p, uint8_t seed);
  static bool HoldsPattern(play::Player& p, machine::FarPtr area, uint8_t seed);
  static std::string PendingText(play::Player& p);

  testing_support::FakeHost host;
  ScratchDir dir;
  machine::MachineConfig config;

 private:
  std::unique_ptr<machine::Machine> machine_;
};

}  // namespace store_test
