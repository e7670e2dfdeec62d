/*
 * Checks the files the demo generator builds in memory. The animations must decode without error,
 * end on the picture they began with and between them use the six chunk types listed, and the
 * script file must survive disassembly and reassembly byte for byte.
 */
#include "tools/lib/Demo.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/lib/AnimReader.h"
#include "tools/lib/ScriptAssembler.h"
#include "tools/lib/ScriptDisassembler.h"

namespace {

TEST(Demo, IsSoundAndUsesEveryChunkType) {
  auto files = tools::makeDemo();
  ASSERT_EQ(files.size(), 4u);
  std::set<int> types;
  std::set<std::pair<int, int>> sizes;
  for (const auto& f : files) {
    play::AnimHeader header = play::parseAnimHeader(f.bytes);
    if (header.type != play::TYPE_ANIMATION || f.name == "MENUBG.FLC") continue;  // the menu's own files
    sizes.insert({header.width, header.height});
    tools::AnimFrame start;
    // The start picture takes its size from the header because the demo mixes two picture sizes.
    start.picture = tools::Picture(header.width, header.height);
    auto reading = tools::readAnimation(f.bytes, start);
    ASSERT_TRUE(reading.ok()) << f.name << ": " << reading.error;
    EXPECT_EQ(reading.shown.front(), reading.shown.back()) << f.name << ": the ring frame leads back to frame 1";
    // Only the low byte counts as the type; bits above it would otherwise add values to the set
    // that match no constant.
    for (const auto& record : reading.records)
      for (const auto& chunk : record.chunks) types.insert(chunk.chunk_type & 0xFF);
  }
  EXPECT_EQ(types, (std::set<int>{play::CHUNK_COLOUR, play::CHUNK_WORD_DELTA, play::CHUNK_LINE_DELTA,
                                  play::CHUNK_BLACK, play::CHUNK_BYTE_RUN, play::CHUNK_COPY}));
  EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{640, 480}, {320, 200}}));
}

TEST(Demo, TheMenuDumpsToTheTextItWasBuiltFrom) {
  auto files = tools::makeDemo();
  ASSERT_EQ(files.back().name, "MENU.FLC");
  const auto& menu = files.back().bytes;
  EXPECT_EQ(play::parseAnimHeader(menu).type, play::TYPE_SCRIPT);
  tools::ScriptDump dump = tools::disassembleScript(menu);
  ASSERT_TRUE(dump.ok()) << dump.error;
  tools::ScriptBuild again = tools::assembleScript(dump.text, "dump", ".");
  ASSERT_TRUE(again.ok()) << again.error;
  // Comparing whole files catches anything the text dump loses, not just wrong commands.
  EXPECT_EQ(again.file, menu);
}

}  // namespace
