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

namespace store_test {

// A fresh host directory, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, std::span<const uint8_t> bytes) const;
  // A file of `size` bytes that takes no disk space.
  void writeSparse(const std::string& name, uint64_t size) const;
  std::vector<uint8_t> read(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::string path_;
};

// Bytes that differ from block to block and from file to file.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed);

class StoreTest : public ::testing::Test {
 protected:
  StoreTest();

  // The machine, made on first use from `config`.
  machine::Machine& machine();
  // Runs `body` as the player's process after the start-up that the store
  // needs: the program image shrunk, the state cleared, InitBlockStore.
  machine::ProcessEnd runPlayer(const std::function<void(play::Player&)>& body) { return RunPlayerOn(machine(), body); }
  static machine::ProcessEnd RunPlayerOn(machine::Machine& m, const std::function<void(play::Player&)>& body);

  // Takes conventional memory away until exactly `blocks` 16 KB buffers fit,
  // with some room left for small allocations.
  static void LeaveRoomForBlocks(play::Player& p, unsigned blocks);
  static std::span<uint8_t> Bytes(play::Player& p, machine::FarPtr at, size_t size = 16'384);
  static std::string PendingText(play::Player& p);

  testing_support::FakeHost host;
  ScratchDir dir;
  machine::MachineConfig config;

 private:
  std::unique_ptr<machine::Machine> machine_;
};

}  // namespace store_test
