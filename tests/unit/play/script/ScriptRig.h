#pragma once
// A script built from its text in a temporary directory, with the
// animations it plays, run as the whole player on a fake host.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PlayerHarness.h"
#include "tests/support/TempDir.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/BenchAnimations.h"
#include "tools/lib/ScriptAssembler.h"

namespace testing_support {

struct ScriptRig {
  TempDir dir;

  // NAME.FLC from the script text; false (with a failure) when it does not assemble.
  void script(const std::string& name, const std::string& text) {
    tools::ScriptBuild built = tools::assembleScript(text, name, dir.path());
    ASSERT_TRUE(built.ok()) << built.error;
    dir.write(name + ".FLC", built.file);
  }
  // An animation of `frames` 640x480 frames.
  void animation(const std::string& name, unsigned frames) {
    auto written = tools::writeAnimation(tools::benchFrames("delta", frames));
    ASSERT_TRUE(written.ok()) << written.error;
    dir.write(name + ".FLC", written.file);
  }
  std::string tail(const std::string& name, const std::string& options = "") const {
    return " " + dir.dosPath(name + ".FLC") + options;
  }
};

// The frame events' details, in order.
inline std::vector<std::string> Frames(const FakeHost& host) {
  std::vector<std::string> out;
  for (const auto& m : host.marks)
    if (m.event == "frame") out.push_back(m.detail);
  return out;
}

// Standard output after the banner.
inline std::string AfterBanner(const std::string& out) {
  size_t at = out.find("\r\n\r\n");
  return at == std::string::npos ? out : out.substr(at + 4);
}

}  // namespace testing_support
