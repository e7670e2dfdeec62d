/*
 * Runs the option parser on argument lists for the two programs, Play and Install, and checks the
 * parsed values, the exact error texts and the help. A parse gives both options and an error, and
 * an empty error means success, so tests look at the error before they trust the options. The help
 * is also held against the parser, so that the bounds and adapter names it prints are those really
 * taken. The tests share no state and can run in any order.
 */
#include "host/lib/Options.h"

#include <gtest/gtest.h>

#include "machine/adapters/Adapters.h"

namespace {

using host::Program;

// Host options and the program's own words are mixed on purpose. Words without a double dash, here
// the file and "-g", go to dosArgs in their order, wherever they stand.
TEST(HostOptions, AcceptsEveryOptionAnywhere) {
  auto r = host::parseOptions(Program::Play, {"--video=headless", "intro.flc", "--adapter=tseng4000", "-g",
                                              "--cpu=80286", "--ems-kb=0", "--ems-version=3.2", "--date=1994-02-28",
                                              "--conventional-kb=512", "--vram-kb=256", "--vesa-granularity=4",
                                              "--idle-limit=2.5", "--scale=2", "--fullscreen", "--dump=out"});
  ASSERT_EQ(r.error, "");
  const auto& o = r.options;
  EXPECT_EQ(o.dosArgs, (std::vector<std::string>{"intro.flc", "-g"}));
  EXPECT_EQ(o.video, host::VideoMode::Headless);
  // No --time was given: headless video alone brings the virtual clock.
  EXPECT_EQ(o.machine.time, machine::TimeMode::Virtual);
  EXPECT_EQ(o.machine.adapter, "tseng4000");
  EXPECT_EQ(o.machine.cpu, machine::CpuType::I80286);
  EXPECT_EQ(o.machine.emsKb, 0u);
  // One option fills two fields: "3.2" is split at the dot into 3 and 2.
  EXPECT_EQ(o.machine.emsMajor, 3);
  EXPECT_EQ(o.machine.emsMinor, 2);
  EXPECT_EQ(o.machine.conventionalKb, 512u);
  EXPECT_EQ(o.machine.vramKb, 256u);
  EXPECT_EQ(o.machine.vesaGranularityKb, 4u);
  EXPECT_DOUBLE_EQ(o.idleLimitSeconds, 2.5);
  EXPECT_EQ(o.scale, 2u);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.dumpDir, "out");
}

// The first "--" ends the host options and is itself dropped. The later --video=window therefore
// neither changes the video nor is refused, and even an unknown option passes through.
TEST(HostOptions, AfterADoubleDashEveryWordIsTheProgramsAndTheHelpSaysSo) {
  auto r = host::parseOptions(Program::Play, {"--video=headless", "--", "--video=window", "--bogus", "a.flc"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.video, host::VideoMode::Headless);
  EXPECT_EQ(r.options.dosArgs, (std::vector<std::string>{"--video=window", "--bogus", "a.flc"}));
  // The blanks after the dashes tell this line from those of the options, which also begin with
  // two dashes.
  EXPECT_NE(host::helpText(Program::Play).find("\n  --  "), std::string::npos);
}

// Only the last part of the command's path is shown, and an empty command falls back to the
// program's built-in name. The Install rows include the newline, so nothing may follow on that
// line.
TEST(HostOptions, TheHelpsUsageLineNamesTheCommandAsItWasRun) {
  struct Case {
    Program program;
    std::string command, usage;
  } cases[] = {
      {Program::Play, "", "Usage: play [host options]"},
      {Program::Play, "/usr/bin/flick-play", "Usage: flick-play [host options]"},
      {Program::Install, "", "Usage: install [host options]\n"},
      {Program::Install, "/usr/local/bin/flick-install", "Usage: flick-install [host options]\n"},
      {Program::Install, "build/bin/install", "Usage: install [host options]\n"},
  };
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // help begins with the usage.
  for (const auto& c : cases)
    EXPECT_EQ(host::helpText(c.program, c.command).rfind(c.usage, 0), 0u) << c.command;
}

// A window runs on real time by default, and an explicit --time wins over the virtual clock that
// headless would bring.
TEST(HostOptions, TimeDefaultsFollowTheVideo) {
  EXPECT_EQ(host::parseOptions(Program::Play, {}).options.machine.time, machine::TimeMode::Real);
  EXPECT_EQ(host::parseOptions(Program::Play, {"--video=headless", "--time=real"}).options.machine.time,
            machine::TimeMode::Real);
}

// The texts are compared whole. An unknown option or a bad value is quoted as typed, while a
// missing or unwanted value names the option alone. An option of one program is unknown to the
// other, as --drive is to Play. Values are checked beyond their form: February 30 is refused, and
// so is 100 where steps of 16 are asked.
TEST(HostOptions, RefusesUnknownAndMalformedOptions) {
  struct Case {
    Program program;
    std::string arg, error;
  } cases[] = {
      {Program::Play, "--bogus", "unknown option '--bogus' (see --help)"},
      {Program::Play, "--drive=D:/tmp", "unknown option '--drive=D:/tmp' (see --help)"},
      {Program::Install, "--adapter=vesa", "unknown option '--adapter=vesa' (see --help)"},
      {Program::Play, "--adapter", "option '--adapter' needs a value"},
      {Program::Play, "--help=yes", "option '--help' takes no value"},
      {Program::Play, "--adapter=s3", "bad value in '--adapter=s3' (see --help)"},
      {Program::Play, "--cpu=80486", "bad value in '--cpu=80486' (see --help)"},
      {Program::Play, "--conventional-kb=641", "bad value in '--conventional-kb=641' (see --help)"},
      {Program::Play, "--ems-kb=100", "bad value in '--ems-kb=100' (see --help)"},
      {Program::Play, "--ems-version=4", "bad value in '--ems-version=4' (see --help)"},
      {Program::Play, "--date=1994-02-30", "bad value in '--date=1994-02-30' (see --help)"},
      {Program::Play, "--date=1979-12-31", "bad value in '--date=1979-12-31' (see --help)"},
      {Program::Play, "--vesa-granularity=3", "bad value in '--vesa-granularity=3' (see --help)"},
      {Program::Play, "--vram-kb=300", "bad value in '--vram-kb=300' (see --help)"},
      {Program::Play, "--scale=0", "bad value in '--scale=0' (see --help)"},
      {Program::Play, "--scale=17", "bad value in '--scale=17' (see --help)"},
      {Program::Play, "--frames=0", "bad value in '--frames=0' (see --help)"},
      {Program::Play, "--frames=1x", "bad value in '--frames=1x' (see --help)"},
      {Program::Play, "--duration=0", "bad value in '--duration=0' (see --help)"},
      {Program::Play, "--error-status=1", "option '--error-status' takes no value"},
      {Program::Play, "--ems-kb=32784", "bad value in '--ems-kb=32784' (see --help)"},
      {Program::Play, "--vesa-granularity=0", "bad value in '--vesa-granularity=0' (see --help)"},
      {Program::Play, "--conventional-kb=15", "bad value in '--conventional-kb=15' (see --help)"},
      {Program::Play, "--idle-limit=-1", "bad value in '--idle-limit=-1' (see --help)"},
      {Program::Play, "--video=tty", "bad value in '--video=tty' (see --help)"},
      {Program::Install, "--free=C:lots", "bad value in '--free=C:lots' (see --help)"},
      {Program::Install, "--drive=1:/tmp", "bad value in '--drive=1:/tmp' (see --help)"},
  };
  // Each row is parsed alone, so its error cannot come from another argument.
  for (const auto& c : cases) EXPECT_EQ(host::parseOptions(c.program, {c.arg}).error, c.error) << c.arg;
}

// "bad value ... (see --help)" sends the user to the help: its line for each
// option must give the bounds the parser keeps, each end taken, one step past refused.
TEST(HostOptions, TheHelpGivesTheBoundsEachOptionTakes) {
  struct Case {
    Program program;
    // The words the help must hold on the option's own line; the two lists after it try the same
    // bounds on the parser.
    std::string option, bounds;
    // Some refused values lie within the range but off its steps: 300 is no multiple of 256, and
    // 48 is no power of 2. For --duration the lower end itself is refused, so 0.001 stands for the
    // smallest taken.
    std::vector<std::string> taken, refused;
  } cases[] = {
      {Program::Play, "--scale", "N 1 to 16", {"1", "16"}, {"0", "17"}},
      {Program::Play, "--idle-limit", "0 to 1000000", {"0", "1000000"}, {"-1", "1000001"}},
      {Program::Play, "--duration", "up to 1000000", {"0.001", "1000000"}, {"0", "1000001"}},
      {Program::Play, "--vram-kb", "256 to 4096 in steps of 256", {"256", "4096"}, {"0", "4352", "300"}},
      {Program::Play, "--vesa-granularity", "1 to 64 in powers of 2", {"1", "64"}, {"0", "128", "48"}},
      {Program::Play, "--conventional-kb", "16 to 640", {"16", "640"}, {"15", "641"}},
      {Program::Play, "--ems-kb", "0 to 32768 in steps of 16", {"0", "32768"}, {"32784", "100"}},
      {Program::Play, "--ems-version", "1.0 to 9.9", {"1.0", "9.9"}, {"0.9", "10.0"}},
      {Program::Play, "--date", "1980 to 2099", {"1980-01-01", "2099-12-31"}, {"1979-12-31", "2100-01-01"}},
      {Program::Install, "--date", "1980 to 2099", {"1980-01-01", "2099-12-31"}, {"1979-12-31", "2100-01-01"}},
  };
  for (const auto& c : cases) {
    const std::string help = host::helpText(c.program);
    // The blank before and the "=" after keep the search from stopping at a mere mention of the
    // option or at a longer name.
    const size_t at = help.find(" " + c.option + "=");
    ASSERT_NE(at, std::string::npos) << c.option;
    // Goes back to the newline before the option. If there is none, npos + 1 wraps to 0, the start
    // of the text.
    const size_t line = help.rfind('\n', at) + 1;
    const std::string text = help.substr(line, help.find('\n', at) - line);
    EXPECT_NE(text.find(c.bounds), std::string::npos) << text;
    for (const auto& v : c.taken)
      EXPECT_EQ(host::parseOptions(c.program, {c.option + "=" + v}).error, "") << c.option << "=" << v;
    for (const auto& v : c.refused)
      EXPECT_NE(host::parseOptions(c.program, {c.option + "=" + v}).error, "") << c.option << "=" << v;
  }
}

// The drive letter comes out as a capital whatever was typed, and the rest after the colon is the
// folder.
TEST(HostOptions, InstallOptions) {
  auto r = host::parseOptions(Program::Install, {"--drive=a:/media/disk", "--free=C:1000000", "--ui=headless",
                                                 "--keys=\\r\\e", "--screens=s.txt", "--mono"});
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.options.drives.size(), 1u);
  EXPECT_EQ(r.options.drives[0].letter, 'A');
  EXPECT_EQ(r.options.drives[0].directory, "/media/disk");
  EXPECT_EQ(r.options.freeSpace[0].bytes, 1'000'000u);
  EXPECT_EQ(r.options.ui, host::UiMode::Headless);
  EXPECT_TRUE(r.options.machine.mono);
}


TEST(HostOptions, RunLimitsStatusAndScaling) {
  auto r = host::parseOptions(Program::Play,
                              {"--frames=12", "--duration=2.5", "--error-status", "--smooth", "--desktop", "a.flc"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.frames, 12u);
  // The limit is optional, so it is dereferenced here; in the plain run below it must be unset,
  // not zero.
  EXPECT_DOUBLE_EQ(*r.options.durationSeconds, 2.5);
  EXPECT_TRUE(r.options.errorStatus);
  EXPECT_TRUE(r.options.smooth);
  EXPECT_TRUE(r.options.desktop);
  auto plain = host::parseOptions(Program::Play, {"a.flc"}).options;
  // Any one of these being set makes the whole expression true, so a single check covers all five
  // defaults.
  EXPECT_FALSE(plain.frames || plain.durationSeconds || plain.errorStatus || plain.smooth || plain.desktop);
  EXPECT_EQ(host::parseOptions(Program::Install, {"--desktop"}).error, "unknown option '--desktop' (see --help)");
}

// The table is the one source: each name in it must be accepted by the parser, stand in the help
// and give an adapter.
TEST(HostOptions, TheAdapterTableIsWhatTheOptionTakesAndTheHelpLists) {
  std::string help = host::helpText(Program::Play);
  for (std::string_view name : machine::AdapterNames()) {
    std::string n(name);
    EXPECT_EQ(host::parseOptions(Program::Play, {"--adapter=" + n}).error, "") << n;
    // The name must stand as a whole word, with a blank before it and a blank or newline after, so
    // that a longer name containing it does not count.
    EXPECT_TRUE(help.find(" " + n + " ") != std::string::npos || help.find(" " + n + "\n") != std::string::npos) << n;
    EXPECT_NE(machine::CreateAdapter(name, 1024, 64), nullptr) << n;
  }
}

}  // namespace
