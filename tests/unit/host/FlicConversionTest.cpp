/*
 * Checks that standard FLC files named on the command line are swapped for converted copies.
 * convert looks each word up through DosFiles, rewrites the words in place and adds a notice for
 * each copy. The copies live in a folder that lasts as long as the FlicConversion object, so each
 * test ends that object's block before looking for leftovers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/lib/FlicConversion.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/FileBytes.h"
#include "tools/lib/FlcExport.h"
#include "tools/lib/SamplePictures.h"
#include "tools/lib/import/Pack.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The animation is first written in the player's own format, because exportFlc works from such a
// file.
std::vector<uint8_t> standardFlc() {
  tools::WriteResult w = tools::writeAnimation(tools::cartoonFrames(32, 20, 3, 5));
  return tools::exportFlc(w.file).file;
}

TEST(FlicConversion, NamesAConvertedCopyOfEachStandardFileAndRemovesItAfterwards) {
  TempDir dir;
  const std::vector<uint8_t> flc = standardFlc();
  dir.write("INTRO.FLC", flc);
  // This one skips exportFlc, so it is already in the player's format and its word must stay
  // unchanged.
  dir.write("OWN.FLC", tools::writeAnimation(tools::cartoonFrames(8, 8, 1, 1)).file);
  testing_support::FakeHost host;
  machine::DosFiles files(host);
  files.setCurrentHostDirectory(dir.path());

  std::string folder, copy;
  {
    host::FlicConversion conversion;
    // Found as DOS finds it, whatever the case; options and our own files stay.
    std::vector<std::string> words = {"-l2", "intro.flc", "OWN.FLC", "MISSING.FLC", dir.path() + "/INTRO.FLC"};
    std::string notices;
    ASSERT_EQ(conversion.convert(words, files, notices), "");
    folder = conversion.folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(words[0], "-l2");
    EXPECT_EQ(words[1], folder + "/INTRO.FLC");
    EXPECT_EQ(words[2], "OWN.FLC");
    EXPECT_EQ(words[3], "MISSING.FLC");
    // Both copies are called INTRO.FLC, so the second goes into subfolder 2 and does not overwrite
    // the first.
    EXPECT_EQ(words[4], folder + "/2/INTRO.FLC");
    EXPECT_EQ(notices,
              "play: intro.flc is a standard FLC file: playing a copy converted to this format\n"
              "play: " +
                  dir.path() + "/INTRO.FLC is a standard FLC file: playing a copy converted to this format\n");
    std::string error;
    auto converted = tools::readWholeFile(words[1], error);
    ASSERT_TRUE(converted) << error;
    EXPECT_EQ(*converted, tools::packAnimation({dir.path() + "/INTRO.FLC"}, {}).file);
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(FlicConversion, ADamagedFileIsTheHostsFailureAndNothingIsLeft) {
  TempDir dir;
  std::vector<uint8_t> flc = standardFlc();
  // Half the file is gone, so the conversion starts but fails at some frame.
  flc.resize(flc.size() / 2);
  dir.write("BROKEN.FLC", flc);
  testing_support::FakeHost host;
  machine::DosFiles files(host);
  files.setCurrentHostDirectory(dir.path());
  std::string folder;
  {
    host::FlicConversion conversion;
    std::vector<std::string> words = {"BROKEN.FLC"};
    std::string notices;
    const std::string error = conversion.convert(words, files, notices);
    // rfind from position 0 tests for a prefix, which leaves the frame number and the cause open.
    EXPECT_EQ(error.rfind("cannot convert BROKEN.FLC: " + dir.path() + "/BROKEN.FLC: frame ", 0), 0u) << error;
    EXPECT_EQ(notices, "");
    folder = conversion.folder();
  }
  // The folder may never have been made, or it was made and then removed; either counts as nothing
  // left.
  EXPECT_TRUE(folder.empty() || !fs::exists(folder));
}

}  // namespace
