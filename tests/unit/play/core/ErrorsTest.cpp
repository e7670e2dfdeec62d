/*
 * Follows one pending error text through a player: ReportError or a failing DosCall sets it,
 * LastError reads it, and PrintError writes it to the error output and clears it. Each table row
 * gets a fresh harness, so no text left by one case can reach the next.
 */
#include "play/core/Errors.h"

#include <gtest/gtest.h>

#include <string>

#include "play/core/Texts.h"
#include "tests/support/PlayerHarness.h"

namespace {

using testing_support::PlayerHarness;

TEST(PrintError, BuildsTheLineFromContextAndPendingText) {
  struct Case {
    const char* context;
    const char* pending;
    std::string line;
  } cases[] = {
      {"intro.flc", "File not found", "intro.flc: File not found\r\n"},
      {nullptr, "Invalid number", "Invalid number\r\n"},
      {"name", nullptr, "name: \r\n"},
      {nullptr, nullptr, "\r\n"},
  };
  for (const auto& c : cases) {
    PlayerHarness h;
    auto run = h.runWithPlayer("", [&](play::Player& p) {
      if (c.pending) play::ReportError(p, c.pending);
      play::PrintError(p, c.context);
      EXPECT_EQ(play::LastError(p), nullptr);
    });
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
  }
}

TEST(PrintError, CutsLongContextAndTextToTheLine) {
  PlayerHarness h;
  std::string longName(150, 'n');
  auto run = h.runWithPlayer("", [&](play::Player& p) {
    play::ReportError(p, "File not found");
    play::PrintError(p, longName.c_str());
    play::PrintError(p, nullptr);  // nothing pending any more: CR LF alone
  });
  // The 150-character name is cut to 96, and the colon and blank that follow leave no room for the
  // pending text. That text is used up all the same, so the second call prints CR LF alone.
  EXPECT_EQ(run.err, std::string(96, 'n') + ": \r\n" + "\r\n");
}

// Code 19 fails without bringing a text, so whatever was pending stays, even null; code 0 leaves
// the pending text alone too.
TEST(DosCall, SetsTheCodesTextOrKeepsThePendingOne) {
  struct Case {
    uint16_t code;
    const char* before;
    const char* after;
    bool ok;
  } cases[] = {
      {0, "Disk full", "Disk full", true},
      {2, nullptr, "File not found", false},
      {14, nullptr, "?", false},
      {18, nullptr, "No more", false},
      {19, "Disk full", "Disk full", false},
      {19, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    PlayerHarness h;
    h.runWithPlayer("", [&](play::Player& p) {
      p.lastErrorText = c.before;
      EXPECT_EQ(play::DosCall(p, c.code), c.ok) << c.code;
      const char* now = play::LastError(p);
      // Null is turned into an empty string on both sides, so a mismatch prints as text.
      EXPECT_STREQ(now ? now : "", c.after ? c.after : "") << c.code;
    });
  }
}

}  // namespace
