/*
 * Plays small generated animations on the simulated machine and checks which frame records
 * appeared, in what order and at what times. A test writes its file to a temporary directory,
 * queues any keys on the host before the run, and afterwards shownFrames turns the host's "frame"
 * marks into record numbers and times. A file of N frames holds one record more, the ring frame N
 * + 1, which leads from the last picture back to the first. A repeated pass therefore starts at
 * record 2, since the ring frame has already shown picture 1.
 */
#include "play/top/PlaybackLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/top/PlayFile.h"
#include "tools/lib/AnimBuilder.h"
#include "tools/lib/AnimWriter.h"
#include "tests/support/PlayerHarness.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::PlayerHarness;
using testing_support::TempDir;

constexpr uint8_t ESC = 0x1B;

// An animation of `n` frames of 32x16, each a different shade.
std::vector<uint8_t> animationOf(int n, uint16_t speed = 70) {
  std::vector<tools::AnimFrame> frames(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    frames[size_t(i)].picture = tools::Picture(32, 16, uint8_t(i + 1));
    // The red value wraps at the eighth frame, where 40 * 7 = 280 becomes 24, which still differs
    // from the seven before it.
    frames[size_t(i)].palette[size_t(i + 1)] = tools::Rgb{uint8_t(40 * i), 10, 200};
  }
  tools::WriterOptions options;
  options.speed = speed;
  auto written = tools::writeAnimation(frames, options);
  // An ASSERT would not compile here, because it returns without a value.
  EXPECT_TRUE(written.ok()) << written.error;
  return written.file;
}

// The header of a 32x16 animation of `frames` frames, built by hand.
play::AnimHeader headerOf32x16(uint16_t frames, uint16_t speed) {
  play::AnimHeader header;
  header.type = play::TYPE_ANIMATION;
  header.frames = frames;
  header.width = 32;
  header.height = 16;
  header.speed = speed;
  header.frame1_offset = 128;
  return header;
}

// The frame records the run played, in order, and their machine times.
struct Shown {
  std::vector<int> records;
  std::vector<int64_t> at;
};

Shown shownFrames(const PlayerHarness& h) {
  Shown s;
  for (const auto& m : h.host.marks) {
    if (m.event != "frame") continue;
    // The record number is whatever follows the last space of the mark's text.
    s.records.push_back(std::stoi(m.detail.substr(m.detail.rfind(' ') + 1)));
    s.at.push_back(m.at);
  }
  return s;
}

// Both ends are included, and a start above the end gives an empty list.
std::vector<int> range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) r.push_back(i);
  return r;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

TEST(PlaybackLoop, PlaysThePassesOfTheLoopCount) {
  // With five frames, two passes show 1 to 6 and then 2 to 5: the ring frame 6 joins the passes
  // and the last pass leaves it out. A file of one frame differs, as its record 2 is shown even in
  // a single pass and once more for each further pass.
  struct Case {
    int n;
    std::string options;
    std::vector<int> shown;
  } cases[] = {
      {5, "-l1", range(1, 5)},
      {5, "-l2", join({range(1, 6), range(2, 5)})},
      {5, "-l3", join({range(1, 6), range(2, 6), range(2, 5)})},
      {1, "-l1", {1, 2}},
      {1, "-l2", {1, 2, 2}},
      {1, "-l4", {1, 2, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("A.FLC", animationOf(c.n));
    PlayerHarness h;
    auto run = h.runProgram(" " + dir.dosPath("A.FLC") + " " + c.options);
    EXPECT_EQ(run.err, "") << c.options;
    EXPECT_EQ(shownFrames(h).records, c.shown) << "N=" << c.n << " " << c.options;
    EXPECT_FALSE(h.machine.vga.graphics());  // back in text mode
  }
}

TEST(PlaybackLoop, LoopsUntilEscapeWithoutDroppingTheRingFrame) {
  TempDir dir;
  dir.write("A.FLC", animationOf(5));
  PlayerHarness h;
  // 6 records in the first pass, 5 in the second and 3 in the third make 14, so play stops at
  // record 4.
  h.host.keyAfterFrame(14, ESC);
  h.runProgram(" " + dir.dosPath("A.FLC") + " -l0");
  // The key after the 14th frame is read by that frame's poll.
  EXPECT_EQ(shownFrames(h).records, join({range(1, 6), range(2, 6), range(2, 4)}));
}

TEST(PlaybackLoop, EscapeOnTheFirstFrameEndsPlay) {
  for (bool stay : {false, true}) {
    TempDir dir;
    dir.write("A.FLC", animationOf(5));
    PlayerHarness h;
    h.host.keyAfterFrame(1, ESC);
    h.runProgram(" " + dir.dosPath("A.FLC") + (stay ? " -g" : ""));
    EXPECT_EQ(shownFrames(h).records, std::vector<int>{1});
    EXPECT_EQ(h.machine.vga.graphics(), stay);
  }
}

TEST(PlaybackLoop, NoFramesEndsEvenWhenLoopingForever) {
  TempDir dir;
  tools::AnimBuilder b;
  // The header counts no frames, and the one record that follows is the ring frame. No frame is
  // ever shown that a key could follow, so endless looping has to end by itself.
  b.header(headerOf32x16(0, 70));
  b.emptyFrame();
  dir.write("Z.FLC", b.finish());
  PlayerHarness h;
  auto run = h.runProgram(" " + dir.dosPath("Z.FLC") + " -l0");
  EXPECT_EQ(run.end.status, 0);
  EXPECT_TRUE(shownFrames(h).records.empty());
}

// Needs a frame after i, so callers stop one short of the last.
int64_t periodNanos(const Shown& s, size_t i) { return s.at[i + 1] - s.at[i]; }

// TimeUnits to machine nanoseconds: 256 units a tick of 65536 input clocks.
int64_t unitsToNanos(int64_t units) { return units * 65536 / 256 * 12'000'000'000 / 14'318'180; }

TEST(PlaybackLoop, FramePeriodsFollowTheSpeed) {
  // A unit is 256 timer clocks, about 0.21 ms, so 328 units are 83968 clocks or about 70.4 ms. The
  // tolerance of 300,000 ns is thus about one and a half units. A speed option overrides the file:
  // 100 with "-s5" waits 328 units, not 468.
  struct Case {
    uint16_t fileSpeed;
    std::string options;
    int64_t units;
  } cases[] = {
      {70, "", 328}, {100, "", 468}, {0, "", 0}, {70, "-s0", 0}, {100, "-s5", 328}, {70, "-s255", 16734},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("A.FLC", animationOf(4, c.fileSpeed));
    PlayerHarness h;
    h.runProgram(" " + dir.dosPath("A.FLC") + " " + c.options);
    Shown s = shownFrames(h);
    // Without a loop option the file plays one pass and the ring frame is left out, so four marks
    // give three periods.
    ASSERT_EQ(s.records.size(), 4u);
    // The wait ends on the first clock reading at or past the deadline.
    for (size_t i = 0; i + 1 < s.at.size(); ++i)
      EXPECT_NEAR(double(periodNanos(s, i)), double(unitsToNanos(c.units)), 300'000.0)
          << c.fileSpeed << " " << c.options << " frame " << i;
  }
}

TEST(PlaybackLoop, SpeedKeysChangeTheWait) {
  TempDir dir;
  dir.write("A.FLC", animationOf(8, 100));
  PlayerHarness h;
  h.host.keyAfterFrame(2, '1');
  h.host.keyAfterFrame(4, '9');
  h.host.keyAfterFrame(6, '0');
  h.runProgram(" " + dir.dosPath("A.FLC"));
  Shown s = shownFrames(h);
  ASSERT_EQ(s.records.size(), 8u);
  // The index counts from 0, so 2 is the period between the third and fourth frames, the first one
  // wholly after the key that followed frame 2. The period in which a key arrives is not checked.
  // '0' brings back the file's own 468.
  struct Expect {
    size_t from;
    int64_t units;
  } expects[] = {{0, 468}, {2, 0}, {4, 3168}, {6, 468}};
  for (const auto& e : expects)
    EXPECT_NEAR(double(periodNanos(s, e.from)), double(unitsToNanos(e.units)), 300'000.0) << e.from;
}

TEST(PlaybackLoop, WrongMagicCostsNoTimeAndEmptyFramesTakeTheirs) {
  TempDir dir;
  tools::AnimBuilder b;
  b.header(headerOf32x16(4, 100));
  b.emptyFrame();
  b.beginFrame(0x1234);  // 16 bytes whatever chunk_count says
  b.endFrame(7);
  b.emptyFrame();
  b.emptyFrame();
  b.emptyFrame();  // the ring frame
  dir.write("M.FLC", b.finish());
  PlayerHarness h;
  h.runProgram(" " + dir.dosPath("M.FLC"));
  Shown s = shownFrames(h);
  // The bad record still counts as one of the header's four frames and leaves its mark; only its
  // wait is missing.
  ASSERT_EQ(s.records, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_NEAR(double(periodNanos(s, 0)), double(unitsToNanos(468)), 300'000.0);
  EXPECT_NEAR(double(periodNanos(s, 1)), 0.0, 300'000.0);  // frame 3 follows the bad record at once
  EXPECT_NEAR(double(periodNanos(s, 2)), double(unitsToNanos(468)), 300'000.0);
}

}  // namespace
