/*
 * Runs a player on a given command tail and checks the argument list built from it: how the tail
 * is split, and that the memory block holding the list is large enough.
 */
#include "play/core/ArgList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PlayerHarness.h"

namespace {

std::vector<std::string> argsOf(const std::string& tail) {
  testing_support::PlayerHarness h;
  std::vector<std::string> args;
  h.runWithPlayer(tail, [&](play::Player& p) {
    for (uint16_t i = 0; i < p.state.ArgCount; ++i) args.emplace_back(play::Arg(p, i));
  });
  return args;
}

TEST(ArgList, SplitsTheTailByTheProgramsRules) {
  struct Case {
    std::string tail;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"  intro.flc   -g", {"intro.flc", "-g"}},
      {"\tintro.flc\t-s5", {"intro.flc", "-s5"}},
      {" a,b", {"a", "b"}},
      {" a,,b", {"a", "", "b"}},
      {" a, b", {"a", "b"}},
      {" a\x01" "b", {"a", "b"}},
      {" caf\xE9", {"caf"}},
  };
  // Entry 0 is the program's path, so the words start at entry 1. A run of blanks separates once,
  // but two commas enclose an empty word.
  for (const auto& c : cases) {
    auto args = argsOf(c.tail);
    ASSERT_FALSE(args.empty()) << c.tail;
    EXPECT_EQ(args[0], "C:\\GAME\\PLAY.EXE");
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()), c.words) << "tail: [" << c.tail << "]";
  }
}

TEST(ArgList, ManyEmptyEntriesGetABlockLargeEnough) {
  // 126 commas: 126 empty entries, far more than 256 bytes of table and strings.
  std::string tail(126, ',');
  testing_support::PlayerHarness h;
  uint16_t count = 0;
  uint32_t blockBytes = 0;
  h.runWithPlayer(tail, [&](play::Player& p) {
    count = p.state.ArgCount;
    machine::Memory& mem = p.machine.memory;
    // DOS keeps a block's size in the paragraph just before it, at offset 3, counted in 16-byte
    // paragraphs.
    blockBytes = uint32_t(mem.read16(machine::linearOf(uint16_t(p.state.ArgBlock - 1), 3))) * 16;
    for (uint16_t i = 1; i < count; ++i) ASSERT_STREQ(play::Arg(p, i), "");
  });
  EXPECT_EQ(count, 127);
  // At least 254 + 127 + 18 = 399 bytes.
  EXPECT_GE(blockBytes, 127u * 2 + 127 + 18);
}

}  // namespace
