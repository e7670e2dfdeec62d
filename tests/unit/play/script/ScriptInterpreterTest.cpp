// The interpreter through the whole player: speeds, shapes over regions, the
// pointer put away before the screen changes, and what a script does when
// its image cannot be had or its header words do not fit the screen.
#include <gtest/gtest.h>

#include "play/core/Memory.h"
#include "play/script/Script.h"
#include "play/video/Adapter.h"
#include "tests/unit/play/script/ScriptRig.h"

namespace {

using testing_support::FakeHost;
using testing_support::Frames;
using testing_support::PlayerHarness;
using testing_support::ScriptRig;

// 2,048 bytes of one colour: a pointer pair as "bytes" lines.
std::string SolidPair(uint8_t colour) {
  std::string line = "  bytes";
  char buf[4];
  std::snprintf(buf, sizeof buf, " %02X", colour);
  for (int i = 0; i < 16; ++i) line += buf;
  std::string out;
  for (int i = 0; i < 128; ++i) out += line + "\n";
  return out;
}

std::string Shapes() {
  return "  align 16\ndefault:\n" + SolidPair(1) + "first:\n" + SolidPair(2) + "second:\n" + SolidPair(3);
}

TEST(ScriptInterpreter, SpeedOfTheNextPlayOnly) {
  ScriptRig rig;
  rig.animation("A", 3);
  std::string a = "  play \"" + rig.dir.dosPath("A.FLC") + "\"\n";
  rig.script("MENU", "  speed 0\n" + a + "  speed 128\n" + a + "  speed 130\n" + a + a + "  end\n");
  PlayerHarness h;
  h.runProgram(rig.tail("MENU"));
  std::vector<int64_t> at;
  for (const auto& m : h.host.marks)
    if (m.event == "frame") at.push_back(m.at);
  ASSERT_EQ(at.size(), 12u);
  auto gap = [&](size_t i) { return double(at[i + 1] - at[i]) / 1e6; };
  for (size_t play = 0; play < 4; ++play) {
    SCOPED_TRACE(play);
    for (size_t i = play * 3; i < play * 3 + 2; ++i) {
      const double want[] = {0.0, 0.0, 56.0, 70.0};
      EXPECT_NEAR(gap(i), want[play], 0.5) << "speed 0 and 128 wait nothing; the fourth play has the file's own";
    }
  }
}

TEST(ScriptInterpreter, SpeedFromTheCommandLineReachesTheFirstPlayOnly) {
  ScriptRig rig;
  rig.animation("A", 3);
  std::string a = "  play \"" + rig.dir.dosPath("A.FLC") + "\"\n";
  rig.script("MENU", a + a + "  end\n");
  PlayerHarness h;
  h.runProgram(rig.tail("MENU", " -s2 -l5"));
  std::vector<int64_t> at;
  for (const auto& m : h.host.marks)
    if (m.event == "frame") at.push_back(m.at);
  ASSERT_EQ(at.size(), 6u) << "-l does not reach the script's plays";
  EXPECT_NEAR(double(at[1] - at[0]) / 1e6, 28.0, 0.5) << "-s2: 28 ms";
  EXPECT_NEAR(double(at[4] - at[3]) / 1e6, 70.0, 0.5) << "the second play at the file's own speed";
}

struct ShapeRun {
  std::vector<uint8_t> vram;
  std::vector<uint8_t> picture;  // the animation's picture
};

// Plays A (one full-screen frame), then the body, with -g; the mouse at
// (x, y) from the start and a Ctrl-Break after `polls` input polls.
ShapeRun RunWithPointer(const std::string& body, int x, int y, int polls,
                        std::map<int, std::vector<machine::InputEvent>> later = {}) {
  ScriptRig rig;
  rig.animation("A", 1);
  rig.script("MENU", "header images default 3 palette 0\n  play \"" + rig.dir.dosPath("A.FLC") +
                         "\"\n  area 0 0 640 480\n  pointer default\n" + body + "  end\n" + Shapes());
  PlayerHarness h;
  h.host.events.push_back(FakeHost::mouseEvent(x, y));
  h.host.eventsAtPoll = std::move(later);
  h.host.breakAtPoll = polls;
  h.runProgram(rig.tail("MENU", " -g"));
  ShapeRun r;
  r.vram.assign(h.machine.vga.vram().begin(), h.machine.vga.vram().begin() + 640 * 480);
  r.picture = tools::benchFrames("delta", 1)[0].picture.pixels;
  return r;
}

uint8_t At(const ShapeRun& r, int x, int y) { return r.vram[size_t(y) * 640 + size_t(x)]; }

TEST(ScriptInterpreter, OverlappingRegionsShowTheFirstShapeThatDiffers) {
  // The first region has the default shape, which does not stop the search;
  // of the two after it the first one wins.
  auto r = RunWithPointer("  choose\n    region 100 100 300 300 default 128\n    region 0 0 639 479 first 128\n"
                          "    region 0 0 639 479 second 128\n  done\n",
                          200, 200, 100);
  EXPECT_EQ(At(r, 200, 200), 2);
  EXPECT_EQ(At(r, 231, 231), 2);
}

TEST(ScriptInterpreter, WithoutPointerAreaRegionsUseTheStartingPosition) {
  // No F9h: the hot point is (16, 16) and no button is down, so nothing is chosen.
  ScriptRig rig;
  rig.script("MENU", "  choose\n    region 0 0 20 20 0 done\n  done\n  end\ndone:\n  end\n");
  PlayerHarness h;
  h.host.events.push_back(FakeHost::mouseEvent(10, 10, 1));
  h.host.breakAtPoll = 50;
  auto run = h.runProgram(rig.tail("MENU"));
  EXPECT_EQ(run.end.breakKind, machine::BreakKind::Interrupt) << "still waiting";
}

TEST(ScriptInterpreter, ShapeAndAreaChangesPutThePointerAwayFirst) {
  for (const char* change : {"  pointer first\n", "  area 0 0 320 240\n"}) {
    SCOPED_TRACE(change);
    auto r = RunWithPointer(std::string("  choose\n    key 'a' next\n  done\nnext:\n") + change, 0, 0, 5000,
                            {{10, {FakeHost::keyEvent('a')}}});
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(At(r, x, y), r.picture[size_t(y) * 640 + size_t(x)]) << x << "," << y;
  }
}

TEST(ScriptInterpreter, AFadeDoesNotSpoilTheSavedBackground) {
  // Pointer drawn at (0, 0); a fade; the pointer moves: what comes back at
  // (0, 0) is the picture, not the fade's colour upload.
  auto r = RunWithPointer("  choose\n    key 'a' next\n  done\nnext:\n  fade\n  choose\n    key 'b' 128\n  done\n",
                          0, 0, 400, {{10, {FakeHost::keyEvent('a')}}, {20, {FakeHost::mouseEvent(300, 300)}}});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(At(r, x, y), r.picture[size_t(y) * 640 + size_t(x)]) << x << "," << y;
  EXPECT_EQ(At(r, 300, 300), 1) << "the pointer where the mouse went";
}

TEST(ScriptInterpreter, FadesRemapsAndPlaysLetTheHostIn) {
  // Each is long work that may ask for no input (a play of a file of no
  // known type shows nothing): a script looping on one must still see
  // Ctrl-Break and the idle limit, so each gives the host a poll.
  auto polls = [](const std::string& body) {
    ScriptRig rig;
    rig.dir.write("ODD.FLC", std::vector<uint8_t>(256, 0x11));
    std::string text = body;
    std::string odd = rig.dir.dosPath("ODD.FLC");
    for (size_t at = 0; (at = text.find("ODD", at)) != std::string::npos; at += odd.size()) text.replace(at, 3, odd);
    rig.script("MENU", text + "  end\n");
    PlayerHarness h;
    h.runProgram(rig.tail("MENU", " -g"));
    return h.host.polls;
  };
  int none = polls("");
  for (std::string op : {"fade", "remap", "play \"ODD\""}) {
    SCOPED_TRACE(op);
    EXPECT_GE(polls("  " + op + "\n  " + op + "\n  " + op + "\n"), none + 3);
  }
}

TEST(ScriptInterpreter, AScriptPlayingItselfNestsUntilMemoryRunsOutAndEveryPlayLetsTheHostIn) {
  // Each level takes an image of its own until none can be had; twice as
  // many plays a level would be 2^levels plays, so Ctrl-Break must reach them.
  ScriptRig rig;
  rig.script("MENU", "  play \"" + rig.dir.dosPath("MENU.FLC") + "\"\n  end\n");
  PlayerHarness h;
  auto run = h.runProgram(rig.tail("MENU", " -g"));
  EXPECT_GE(h.host.polls, 10) << "a poll for each nested play";
  EXPECT_NE(run.err.find("MENU.FLC: No memory"), std::string::npos) << "the play that found no room names its file";
}

TEST(ScriptInterpreter, ZerosAreCodesThatDoNothingAndCountTowardTheSpinOneByOne) {
  // An image of codes that do nothing, to its end: zeros, another unknown
  // code, and zeros with that code here and there run the same, host polls
  // and fault alike.
  struct Run {
    int polls;
    std::string err;
  };
  auto run = [](auto byteAt) {
    std::string text;
    char hex[4];
    for (int line = 0, at = 128; line < 1100; ++line) {
      text += "  bytes";
      for (int i = 0; i < 16; ++i, ++at) {
        std::snprintf(hex, sizeof hex, " %02X", byteAt(at));
        text += hex;
      }
      text += "\n";
    }
    ScriptRig rig;
    rig.script("ZEROS", text);
    PlayerHarness h;
    auto result = h.runProgram(rig.tail("ZEROS", " -g"));
    return Run{h.host.polls, result.err.substr(result.err.find("ZEROS.FLC"))};
  };
  Run zeros = run([](int) { return 0x00; });
  EXPECT_NE(zeros.err.find("offset 16384: Script reads outside"), std::string::npos) << zeros.err;
  for (auto byteAt : {+[](int) { return 0x55; }, +[](int at) { return at % 37 == 0 ? 0x55 : 0x00; },
                      +[](int at) { return at % 4096 == 4095 ? 0x55 : 0x00; }}) {
    Run other = run(byteAt);
    EXPECT_EQ(other.polls, zeros.polls);
    EXPECT_EQ(other.err, zeros.err);
  }
}

TEST(ScriptInterpreter, ALoopOfFadesEndsOnCtrlBreak) {
  ScriptRig rig;
  rig.script("MENU", "again:\n  fade\n  jump again\n");
  PlayerHarness h;
  h.host.breakAtPoll = 3;
  h.runProgram(rig.tail("MENU", " -g"));
  EXPECT_LT(h.machine.clock.now(), int64_t(5) * 1'000'000'000) << "machine time run before the break";
}

// In graphics, every byte of display memory 55h, and the script in the
// window as PlayFile leaves it.
bool LoadScriptOnMarkedScreen(play::Player& p, const tools::ScriptBuild& built, std::span<uint8_t> vram) {
  if (!play::IdentifyAdapter(p)) return false;
  play::SetPlaybackMode(p);
  std::fill(vram.begin(), vram.end(), 0x55);
  std::copy(built.file.begin(), built.file.end(), p.fileWindow().begin());
  std::copy(built.file.begin(), built.file.begin() + 128, p.state.HeaderCopy);
  return true;
}

TEST(ScriptInterpreter, ClearBeforeAnyPlayStaysOnTheScreen) {
  // The header words a clear then takes as width and height are 700 and 900.
  tools::ScriptBuild built = tools::assembleScript("header images 0 700 palette 900\n  clear\n  end\n", "MENU", ".");
  ASSERT_TRUE(built.ok()) << built.error;
  PlayerHarness h;
  auto vram = h.machine.vga.vram();
  auto run = h.runWithPlayer(" ", [&](play::Player& p) {
    ASSERT_TRUE(LoadScriptOnMarkedScreen(p, built, vram));
    EXPECT_EQ(play::StartScript(p), play::SCRIPT_ENDED);
  });
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(size_t(std::count(vram.begin(), vram.begin() + 640 * 480, 0)), 640u * 480u);
  EXPECT_EQ(size_t(std::count(vram.begin() + 640 * 480, vram.end(), 0x55)), vram.size() - 640 * 480);
}

TEST(ScriptInterpreter, NoRoomForTheImage) {
  // The script's 16 KB cannot be had: one line, nothing played, status 0.
  ScriptRig rig;
  rig.animation("A", 1);
  rig.script("MENU", "  play \"" + rig.dir.dosPath("A.FLC") + "\"\n  end\n");
  PlayerHarness h;
  auto run = h.runWithPlayer(rig.tail("MENU"), [&](play::Player& p) {
    std::vector<play::MemBlock> hog;
    play::MemBlock b;
    while (play::MemAlloc(p, 16, b)) hog.push_back(b);
    p.lastErrorText = nullptr;
    std::memcpy(p.fileWindow().data(), "\0\0\0\0BT", 6);
    p.playingName = "MENU.FLC";
    EXPECT_NE(play::StartScript(p), play::SCRIPT_ESCAPED);
  });
  EXPECT_EQ(run.err, "MENU.FLC: No memory\r\n");
  EXPECT_TRUE(Frames(h.host).empty());
  EXPECT_EQ(run.end.status, 0);
}

TEST(ScriptInterpreter, NoScriptStartsPastTheDeepestNesting) {
  // As deep as that, memory must have been bent: the script is refused as if none were left.
  tools::ScriptBuild built = tools::assembleScript("header images 0 700 palette 900\n  clear\n  end\n", "MENU", ".");
  ASSERT_TRUE(built.ok()) << built.error;
  for (unsigned depth : {play::MOST_NESTED_SCRIPTS - 1, play::MOST_NESTED_SCRIPTS}) {
    PlayerHarness h;
    auto vram = h.machine.vga.vram();
    bool refused = depth == play::MOST_NESTED_SCRIPTS;
    auto run = h.runWithPlayer(" ", [&](play::Player& p) {
      ASSERT_TRUE(LoadScriptOnMarkedScreen(p, built, vram));
      p.playingName = "MENU.FLC";
      p.scriptDepth = depth;
      EXPECT_EQ(play::StartScript(p), play::SCRIPT_ENDED);
      EXPECT_EQ(p.scriptDepth, depth);
    });
    EXPECT_EQ(run.err, refused ? "MENU.FLC: No memory\r\n" : "") << depth;
    EXPECT_EQ(vram[0], refused ? 0x55 : 0) << depth << ": whether the script ran";
  }
}

}  // namespace
