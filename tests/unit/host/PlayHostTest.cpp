/*
 * Builds play hosts from parsed command lines and checks which kind comes out, which keys its
 * scripts deliver, and how bad input is refused. Arguments go through playOptions to makePlayHost,
 * which returns a host, an error text and a frame-cap flag. On an error there is no host, so the
 * error is checked before the host is used.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "host/lib/PlayHost.h"
#include "host/lib/SdlHost.h"
#include "tests/support/TempDir.h"

namespace {

struct Collect : machine::InputSink {
  void deliver(const machine::InputEvent& e) override { keys.push_back(char(e.ascii)); }
  std::string keys;
};

// EXPECT and not ASSERT, which cannot be used in a function that returns a value.
host::Options playOptions(std::vector<std::string> args) {
  auto parsed = host::parseOptions(host::Program::Play, args);
  EXPECT_EQ(parsed.error, "");
  return parsed.options;
}

// All three keys are due at 0 and come in one poll, the file's before those of --input-text.
TEST(PlayHost, VideoPicksTheHostAndBothScriptsFeedIt) {
  testing_support::TempDir tmp;
  std::ofstream(tmp.path() + "/keys.txt") << "at 0 key a\nat 0 key b\n";
  auto made = host::makePlayHost(
      playOptions({"--video=headless", "--input=" + tmp.path() + "/keys.txt", "--input-text=at 0 key c"}));
  ASSERT_EQ(made.error, "");
  EXPECT_EQ(dynamic_cast<host::SdlHost*>(made.host.get()), nullptr);
  Collect got;
  made.host->pollInput(got, 0);
  EXPECT_EQ(got.keys, "abc");

  auto window = host::makePlayHost(playOptions({"--scale=2"}));
  ASSERT_EQ(window.error, "");
  EXPECT_NE(dynamic_cast<host::SdlHost*>(window.host.get()), nullptr);
  EXPECT_EQ(static_cast<host::SdlHost*>(window.host.get())->window(), nullptr);  // not before a graphics screen
}

TEST(PlayHost, BadScriptsAndDumpDirectoriesAreHostErrors) {
  testing_support::TempDir tmp;
  std::ofstream(tmp.path() + "/bad.txt") << "# keys\nat 0 key nokey\n";
  std::ofstream(tmp.path() + "/plain") << "x";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case CASES[] = {
      {{"--input=" + tmp.path() + "/missing.txt"},
       "cannot read " + tmp.path() + "/missing.txt" + ": No such file or directory"},
      {{"--input=" + tmp.path()}, "cannot read " + tmp.path() + ": Is a directory"},
      {{"--input=" + tmp.path() + "/bad.txt"}, "--input line 2: unknown key 'nokey'"},
      {{"--input-text=at 0 key a;;at x key b"}, "--input-text item 3: bad milliseconds 'x'"},
      {{"--dump=" + tmp.path() + "/plain"}, "cannot create " + tmp.path() + "/plain" + ": Not a directory"},
  };
  for (const Case& c : CASES) {
    std::vector<std::string> args = c.args;
    args.push_back("--video=headless");
    auto made = host::makePlayHost(playOptions(args));
    EXPECT_EQ(made.error, c.error);
    EXPECT_EQ(made.host, nullptr);
  }
}

// A loop count of zero, in either spelling, asks for endless play. The cap applies only then, and
// only if neither --frames nor --duration sets an end.
TEST(PlayHost, OnlyAHeadlessRunWithoutAnEndIsCappedAt100000Frames) {
  struct Case {
    std::vector<std::string> args;
    bool capped;
  };
  const Case CASES[] = {
      {{"--video=headless", "a.flc", "-l0"}, true},
      {{"--video=headless", "a.flc", "/L000"}, true},
      {{"--video=headless", "a.flc", "-l1"}, false},
      {{"--video=headless", "a.flc"}, false},
      {{"--video=headless", "--frames=5", "a.flc", "-l0"}, false},
      {{"--video=headless", "--duration=5", "a.flc", "-l0"}, false},
      {{"a.flc", "-l0"}, false},  // a window is ended by its user
  };
  for (const Case& c : CASES) {
    auto made = host::makePlayHost(playOptions(c.args));
    ASSERT_EQ(made.error, "");
    EXPECT_EQ(made.frameCapped, c.capped) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(host::HEADLESS_FRAME_CAP, 100'000u);
}

}  // namespace
