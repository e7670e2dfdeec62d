// The whole player on each adapter: the same animation ends as the same
// display memory wherever it can play, and the adapters it cannot play on
// say why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PlayerHarness.h"
#include "tests/support/TempDir.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/SamplePictures.h"

namespace {

using testing_support::PlayerHarness;
using testing_support::TempDir;

// Plays one generated 640x480 animation through the complete program, with the adapter and its
// memory size as the only variables. Board turns those two into a machine configuration,
// FullScreenAnimation supplies both the encoded file and the pictures it was made from, and a
// PlayerHarness runs the program on a file in a temporary directory. The first test compares
// display memory with the source picture, the second compares the error text and checks that the
// display was left in text mode.
machine::MachineConfig Board(const std::string& adapter, unsigned vramKb) {
  machine::MachineConfig config;
  config.adapter = adapter;
  config.vramKb = vramKb;
  return config;
}

// The source frames stay beside the encoded bytes so that the expected pixels do not depend on
// decoding the file.
struct Animation {
  std::vector<tools::AnimFrame> frames;
  std::vector<uint8_t> file;
};

Animation FullScreenAnimation() {
  Animation a;
  a.frames = tools::cartoonFrames(640, 480, 4, 7);
  auto written = tools::writeAnimation(a.frames);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(written.ok()) << written.error;
  a.file = written.file;
  return a;
}

TEST(PlayOnEveryAdapter, SameAnimationEndsAsTheSameDisplayMemory) {
  const char* adapters[] = {"vesa",     "ati",       "everex",    "everex-trident", "everex-et4000",
                            "trident",  "video7",    "paradise",  "chipstech",      "tseng3000",
                            "tseng4000", "aheada",   "aheadb",    "oak",            "compaq"};
  Animation animation = FullScreenAnimation();
  // Refers into the animation, which must outlive the loops. The run is expected to end on the
  // last frame, not on the first one that the ring frame leads back to.
  const std::vector<uint8_t>& last = animation.frames.back().picture.pixels;
  TempDir dir;
  dir.write("A.FLC", animation.file);
  for (const char* adapter : adapters) {
    // A picture takes 640 x 480 = 307,200 bytes, which fits in 512 KB but spans five 64 KB banks,
    // so a wrong bank switch shows up as wrong pixels.
    for (unsigned vramKb : {512u, 1024u}) {
      SCOPED_TRACE(testing::Message() << adapter << " " << vramKb);
      PlayerHarness h(Board(adapter, vramKb));
      auto run = h.runProgram(" " + dir.dosPath("A.FLC") + " -l1 -g");
      EXPECT_EQ(run.err, "");
      ASSERT_TRUE(h.machine.vga.graphics());
      auto vram = h.machine.vga.vram();
      // Counting the differences gives one failure for a bad run instead of up to 307,200.
      size_t wrong = 0;
      for (size_t i = 0; i < last.size(); ++i) wrong += vram[i] != last[i];
      EXPECT_EQ(wrong, 0u);
    }
  }
}

TEST(PlayOnEveryAdapter, AdaptersThatCannotPlaySayWhy) {
  struct Case {
    const char* adapter;
    unsigned vramKb;
    const char* error;
  } cases[] = {
      {"none", 1024, "Could not identify SVGA card\r\n"},
      {"cirrus", 1024, "Need 512k VGA RAM to play SVGA .fli\r\n"},
      {"ati", 256, "Need 512k VGA RAM to play SVGA .fli\r\n"},
      {"video7", 256, "Need 512k VGA RAM to play SVGA .fli\r\n"},
      {"everex-trident", 256, "Need 512k VGA RAM to play SVGA .fli\r\n"},
  };
  Animation animation = FullScreenAnimation();
  TempDir dir;
  dir.write("A.FLC", animation.file);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter << " " << c.vramKb);
    PlayerHarness h(Board(c.adapter, c.vramKb));
    uint64_t modeSets = h.machine.videoBios.modeSets();
    auto run = h.runProgram(" " + dir.dosPath("A.FLC"));
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.end.status, 0);
    EXPECT_FALSE(h.machine.vga.graphics());
    EXPECT_EQ(h.machine.videoBios.modeSets(), modeSets) << "no mode is set";
  }
}

}  // namespace
