/*
 * Turns the command line into an Options value and builds the help text. parseOptions sorts the
 * words into host options and words for the DOS program, and looks each option up in optionTable,
 * whose entry says which program has it, whether it takes a value, and how that value is checked
 * and stored. The parsers at the top that have an output return false on bad text and leave the
 * output untouched. The first error ends the parse with the options half filled, so callers must
 * test the error before using them. Ranges stand in both the table and helpText and must change
 * together.
 */
#include "host/lib/Options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <map>

#include "machine/adapters/Adapters.h"

namespace host {

namespace {

using machine::MachineConfig;

// from_chars takes plain digits here: no blank, sign or 0x. It stops at the first other character,
// so `end` must be the end of the text: "12k" stops after 12 and is refused. A number too big for
// 64 bits is reported in `ec`; the rest are held against `limit`, which is itself allowed.
bool parseUnsigned(std::string_view text, unsigned long long limit, unsigned long long& out) {
  if (text.empty()) return false;
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > limit) return false;
  out = v;
  return true;
}

bool parseDate(std::string_view text, std::chrono::sys_days& out) {
  // YYYY-MM-DD within what DOS can hold.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  unsigned long long y, m, d;
  if (!parseUnsigned(text.substr(0, 4), 9999, y) || !parseUnsigned(text.substr(5, 2), 12, m) ||
      !parseUnsigned(text.substr(8, 2), 31, d))
    return false;
  std::chrono::year_month_day ymd{std::chrono::year(int(y)), std::chrono::month(unsigned(m)),
                                  std::chrono::day(unsigned(d))};
  // Month 0 and day 0 get this far, as parseUnsigned has no lower limit; ok() refuses them
  // together with days the month lacks: 2023-02-29 fails, 2024-02-29 passes.
  if (!ymd.ok() || y < 1980 || y > 2099) return false;
  out = std::chrono::sys_days(ymd);
  return true;
}

bool parseSeconds(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "nan" and "inf". Every comparison with NaN is false, so !(v >= 0)
  // refuses it where v < 0 would let it in; infinity fails the upper bound. The bound also keeps
  // the value small enough to be counted in nanoseconds in 64 bits: 1e6 s is 1e15 ns.
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0) || v > 1e6) return false;
  out = v;
  return true;
}

bool isAdapterName(std::string_view name) {
  for (std::string_view n : machine::AdapterNames())
    if (name == n) return true;
  return false;
}

// Looks at the first two characters only and gives the letter in upper case, so "d:/games" and
// "D:/games" both give D. On success the text has at least two characters, which is what lets
// callers take substr(2) without a check of their own.
bool driveLetter(std::string_view text, char& letter) {
  if (text.size() < 2 || text[1] != ':') return false;
  char c = text[0];
  if (c >= 'a' && c <= 'z') c = char(c - 32);
  if (c < 'A' || c > 'Z') return false;
  letter = c;
  return true;
}

using Apply = std::function<bool(Options&, std::string_view)>;  // false: a malformed value

// One option: whether it takes a value, which program has it, and how it is applied.
struct OptionSpec {
  // The table fills these by position, so { true, false, true, ... } reads as play, not install,
  // with a value. Changing their order would change the meaning of the entries without an error
  // from the compiler.
  bool play, install, takesValue;
  Apply apply;
};

// A whole number from `min` to `max` that passes `valid`, handed to `store`.
Apply wholeNumber(unsigned long long min, unsigned long long max, std::function<bool(unsigned long long)> valid,
                  std::function<void(Options&, unsigned long long)> store) {
  // Captures by value, because the bounds and both functions are parameters that are gone by the
  // time the option is applied. The order of the tests matters: `n` is set only once parseUnsigned
  // succeeds, and `store` runs only after every test has passed.
  return [=](Options& o, std::string_view v) {
    unsigned long long n;
    if (!parseUnsigned(v, max, n) || n < min || !valid(n)) return false;
    store(o, n);
    return true;
  };
}

bool anyNumber(unsigned long long) { return true; }
// 0 is a multiple of every step, so the `min` given to wholeNumber decides whether it is allowed:
// --ems-kb=0 is accepted, --vram-kb=0 is not.
auto multipleOf(unsigned long long step) {
  return [step](unsigned long long n) { return n % step == 0; };
}
// A power of two has a single bit set, and n - 1 flips it and the bits below: 8 & 7 is 0, 12 & 11
// is 8. 0 passes as well, so the option that uses this must start its range at 1.
bool powerOfTwo(unsigned long long n) { return (n & (n - 1)) == 0; }

// Built at the first call and shared from then on. std::less<> lets parseOptions look up a
// string_view without making a string of it. In the entries, `return o.x = true` both sets the
// flag and reports success.
const std::map<std::string, OptionSpec, std::less<>>& optionTable() {
  static const std::map<std::string, OptionSpec, std::less<>> TABLE = {
      {"help", {true, true, false, [](Options& o, std::string_view) { return o.help = true; }}},
      {"version", {true, true, false, [](Options& o, std::string_view) { return o.version = true; }}},
      {"list-adapters", {true, false, false, [](Options& o, std::string_view) { return o.listAdapters = true; }}},
      {"video", {true, false, true, [](Options& o, std::string_view v) {
         if (v == "window") o.video = VideoMode::Window;
         else if (v == "headless") o.video = VideoMode::Headless;
         else return false;
         return true;
       }}},
      {"scale", {true, false, true, wholeNumber(1, 16, anyNumber, [](Options& o, auto n) { o.scale = unsigned(n); })}},
      {"fullscreen", {true, false, false, [](Options& o, std::string_view) { return o.fullscreen = true; }}},
      {"smooth", {true, false, false, [](Options& o, std::string_view) { return o.smooth = true; }}},
      {"desktop", {true, false, false, [](Options& o, std::string_view) { return o.desktop = true; }}},
      {"frames", {true, false, true, wholeNumber(1, ~0ull >> 1, anyNumber, [](Options& o, auto n) { o.frames = n; })}},
      {"duration", {true, false, true, [](Options& o, std::string_view v) {
         double s = 0;
         // 0 is refused here although parseSeconds takes it, since a run of no length makes no
         // sense as a limit; --idle-limit below does accept 0.
         if (!parseSeconds(v, s) || s <= 0) return false;
         o.durationSeconds = s;
         return true;
       }}},
      {"error-status", {true, false, false, [](Options& o, std::string_view) { return o.errorStatus = true; }}},
      {"time", {true, false, true, [](Options& o, std::string_view v) {
         if (v == "real") o.machine.time = machine::TimeMode::Real;
         else if (v == "virtual") o.machine.time = machine::TimeMode::Virtual;
         else return false;
         // Records that the mode was chosen, so that parseOptions does not replace it with the one
         // that goes with the video mode.
         return o.timeGiven = true;
       }}},
      {"dump", {true, false, true, [](Options& o, std::string_view v) {
         // Stored before it is checked, here and in the entries like it. That does no harm,
         // because a false result ends the parse with an error. "--dump=" is the case refused: it
         // has a value, but an empty one.
         o.dumpDir = std::string(v);
         return !v.empty();
       }}},
      {"input", {true, false, true, [](Options& o, std::string_view v) {
         o.inputFile = std::string(v);
         return !v.empty();
       }}},
      {"input-text", {true, false, true, [](Options& o, std::string_view v) {
         // An empty text is accepted and has the same effect as leaving the option out, since
         // makePlayHost skips an empty inputText.
         o.inputText = std::string(v);
         return true;
       }}},
      {"idle-limit", {true, false, true, [](Options& o, std::string_view v) { return parseSeconds(v, o.idleLimitSeconds); }}},
      {"adapter", {true, false, true, [](Options& o, std::string_view v) {
         o.machine.adapter = std::string(v);
         return isAdapterName(v);
       }}},
      {"vram-kb", {true, false, true, wholeNumber(256, 4096, multipleOf(256), [](Options& o, auto n) {
         o.machine.vramKb = unsigned(n);
       })}},
      {"vesa-granularity", {true, false, true, wholeNumber(1, 64, powerOfTwo, [](Options& o, auto n) {
         o.machine.vesaGranularityKb = unsigned(n);
       })}},
      {"cpu", {true, false, true, [](Options& o, std::string_view v) {
         auto t = machine::parseCpuType(v);
         if (!t) return false;
         o.machine.cpu = *t;
         return true;
       }}},
      {"conventional-kb", {true, false, true, wholeNumber(16, 640, anyNumber, [](Options& o, auto n) {
         o.machine.conventionalKb = unsigned(n);
       })}},
      {"ems-kb", {true, false, true, wholeNumber(0, 32768, multipleOf(16), [](Options& o, auto n) {
         o.machine.emsKb = unsigned(n);
       })}},
      {"ems-version", {true, false, true, [](Options& o, std::string_view v) {
         // Takes exactly one digit, a dot and one digit: "4.0" gives major 4 and minor 0, while
         // "4", "4.00" and "0.9" are refused. The size is tested first, so that the three
         // positions can be read.
         if (v.size() != 3 || v[1] != '.' || v[0] < '1' || v[0] > '9' || v[2] < '0' || v[2] > '9') return false;
         o.machine.emsMajor = uint8_t(v[0] - '0');
         o.machine.emsMinor = uint8_t(v[2] - '0');
         return true;
       }}},
      {"date", {true, true, true, [](Options& o, std::string_view v) {
         std::chrono::sys_days d;
         if (!parseDate(v, d)) return false;
         o.machine.date = d;
         return true;
       }}},
      {"drive", {false, true, true, [](Options& o, std::string_view v) {
         char letter;
         // At least one character must follow the colon. Whether the directory exists is not
         // looked at here; applyDrives does that. Each use adds an entry, so a letter given twice
         // is still in the list for applyDrives to see.
         if (!driveLetter(v, letter) || v.size() < 3) return false;
         o.drives.push_back({letter, std::string(v.substr(2))});
         return true;
       }}},
      {"free", {false, true, true, [](Options& o, std::string_view v) {
         char letter;
         unsigned long long n;
         // driveLetter must succeed before substr(2) is taken. "D:" alone leaves an empty number,
         // which parseUnsigned refuses; "d:0" is good and stores {'D', 0}.
         if (!driveLetter(v, letter) || !parseUnsigned(v.substr(2), ~0ull, n)) return false;
         o.freeSpace.push_back({letter, n});
         return true;
       }}},
      {"ui", {false, true, true, [](Options& o, std::string_view v) {
         if (v == "terminal") o.ui = UiMode::Terminal;
         else if (v == "headless") o.ui = UiMode::Headless;
         else return false;
         return true;
       }}},
      {"keys", {false, true, true, [](Options& o, std::string_view v) {
         // Kept as typed, with its escapes undecoded (see decodeKeys). `keys` is an optional, so
         // "--keys=" with nothing after it can still be told from no --keys at all.
         o.keys = std::string(v);
         return true;
       }}},
      {"screens", {false, true, true, [](Options& o, std::string_view v) {
         o.screensFile = std::string(v);
         return !v.empty();
       }}},
      {"mono", {false, true, false, [](Options& o, std::string_view) { return o.machine.mono = true; }}},
  };
  return TABLE;
}

}  // namespace

// Options and program words may be mixed in any order, and the program's words keep theirs. When
// an option is repeated the last value wins, except for --drive and --free, which collect.
ParseResult parseOptions(Program program, const std::vector<std::string>& args) {
  ParseResult r;
  bool onlyDos = false;
  for (const std::string& arg : args) {
    // rfind with position 0 can match only at the start, so this asks whether the word begins with
    // "--". A single dash does not count: "-l0" goes to the program. After a bare "--" the test is
    // skipped and even "--scale=2" is passed on, as is a second "--".
    if (onlyDos || arg.rfind("--", 0) != 0) {
      r.options.dosArgs.push_back(arg);
      continue;
    }
    if (arg == "--") {  // everything after it is for the program
      onlyDos = true;
      continue;
    }
    std::string_view body = std::string_view(arg).substr(2);
    size_t eq = body.find('=');
    // Without a '=' `eq` is npos and the whole body is the name. Only the first '=' splits, so
    // "--input-text=a=b" has the name input-text and the value "a=b".
    std::string_view name = body.substr(0, eq);
    auto it = optionTable().find(name);
    // An option that belongs to the other program only is reported as unknown, just like a
    // misspelt one: --drive does not exist for play, nor --scale for install.
    bool forThis = it != optionTable().end() && (program == Program::Play ? it->second.play : it->second.install);
    if (!forThis) {
      r.error = "unknown option '" + arg + "' (see --help)";
      return r;
    }
    const OptionSpec& spec = it->second;
    // Compares the presence of '=', not the length of the value. "--keys" is an error here, while
    // "--keys=" goes on with an empty value, which the entry itself accepts or refuses; "--mono="
    // fails because a flag may have no '='.
    if (spec.takesValue != (eq != std::string_view::npos)) {
      r.error = spec.takesValue ? "option '--" + std::string(name) + "' needs a value"
                                : "option '--" + std::string(name) + "' takes no value";
      return r;
    }
    std::string_view value = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
    if (!spec.apply(r.options, value)) {
      r.error = "bad value in '" + arg + "' (see --help)";
      return r;
    }
  }
  // Must wait until all words are read, as --video may come after any other option. Headless runs
  // get virtual time and windows real time, unless --time was given. For install the mode in
  // MachineConfig stays as it was.
  if (program == Program::Play && !r.options.timeGiven)
    r.options.machine.time =
        r.options.video == VideoMode::Headless ? machine::TimeMode::Virtual : machine::TimeMode::Real;
  return r;
}

namespace {

// The adapter names as help lines: after `indent`, up to `width` characters each.
std::string adapterLines(size_t indent, size_t width) {
  std::string out, line;
  for (std::string_view name : machine::AdapterNames()) {
    // The 1 is the blank before the name: with width 60, a line of 55 characters takes a name of 4
    // (55 + 1 + 4 = 60) but not one of 5. A name wider than the whole width still gets a line of
    // its own, because an empty line is never broken.
    if (!line.empty() && line.size() + 1 + name.size() > width) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += name;
  }
  // The loop writes a line only when the next name does not fit, so the last one is still waiting
  // here.
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

}  // namespace

std::string helpText(Program program, std::string_view command) {
  // Without a slash rfind gives npos, and npos + 1 wraps round to 0, so nothing is removed.
  // "/usr/bin/play" has its last slash at 8 and loses 9 characters, leaving "play".
  command.remove_prefix(std::min(command.size(), command.rfind('/') + 1));  // the name the user typed
  // Empty both when no command was passed and when it ended in a slash; the help then uses the
  // program's plain name. The copy is a std::string so that it can be joined with the literals
  // below.
  const std::string name(command.empty() ? (program == Program::Play ? "play" : "install") : command);
  // The limits, steps and defaults below are literals, taken from neither optionTable nor Options.
  // Only the adapter names are filled in at run time, indented by 31 to stand under the column of
  // descriptions.
  if (program == Program::Play)
    return "Usage: " + name + " [host options] filename [-sn] [-ln] [-g]\n"
           "\n"
           "The player's own options (-? shows its usage):\n"
           "  -sn    frame delay of n steps of 14 ms, 0-255 (-s0: no wait; default the file's)\n"
           "  -ln    passes to play, 0-65535 (-l0: until ESC; default 1)\n"
           "  -g     stay in graphics mode once done (the window keeps the last picture\n"
           "         until a key, a click or close)\n"
           "A host path (absolute, or with a /) reaches the player as a DOS path; one\n"
           "DOS cannot carry (blanks, other characters, long) as a short name on a\n"
           "drive of its own.\n"
           "\n"
           "Keys of the player:\n"
           "  ESC             end the animation\n"
           "  1 - 9, 0        playback speed (1 is the fastest), 0 the file's own\n"
           "  PgUp / PgDn     brighter / darker palette\n"
           "  Home            reset the palette\n"
           "  End             greyscale on / off\n"
           "  Del             the other greyscale mode on / off\n"
           "Keys of the window (never given to the player):\n"
           "  Pause, Alt+P    pause / go on (machine time stops)\n"
           "  Alt+Enter       full screen on / off\n"
           "  Alt+S           save the picture as play-NNNN.png in the working directory\n"
           "  Ctrl+Break      end the run as Ctrl-Break does (status 130)\n"
           "\n"
           "Host options (anywhere on the line):\n"
           "  --video=window|headless      SDL2 window, or none (default window)\n"
           "  --scale=N, --fullscreen      window size, N 1 to 16 (default: the largest that fits)\n"
           "  --smooth                     scale the picture to any size, filtered\n"
           "  --time=real|virtual          machine time (default real in a window, virtual headless)\n"
           "  --dump=DIR                   write what is shown as indexed PNGs and DIR/index.txt\n"
           "  --input=FILE, --input-text=TEXT   scripted keys and mouse\n"
           "  --idle-limit=S               headless: end after S machine seconds idle, 0 to 1000000\n"
           "                               (default 30)\n"
           "  --frames=N, --duration=S     end after N frames or S machine seconds (S up to 1000000)\n"
           "                               with status 124; headless -l0 with neither ends after\n"
           "                               100000 frames\n"
           "  --error-status               exit 1 when the player reported an error\n"
           "  --desktop                    as the desktop entry runs it: in the file's folder, and\n"
           "                               an error is shown in a message box as well\n"
           "  --adapter=NAME               the video board (default vesa):\n" +
           adapterLines(31, 60) +
           "  --vram-kb=N                  display memory, 256 to 4096 in steps of 256 (default 1024)\n"
           "  --vesa-granularity=KB        window granularity, 1 to 64 in powers of 2 (default 64)\n"
           "  --cpu=8086|80186|80286|80386 processor (default 80386)\n"
           "  --conventional-kb=N          conventional memory, 16 to 640 (default 640)\n"
           "  --ems-kb=N                   expanded memory, 0 to 32768 in steps of 16 (default 4096)\n"
           "  --ems-version=X.Y            expanded-memory manager version, 1.0 to 9.9 (default 4.0)\n"
           "  --date=YYYY-MM-DD            the DOS date, 1980 to 2099 (default the host's)\n"
           "  --help, --version, --list-adapters (the adapter names, one a line)\n"
           "  --                           the rest of the line is the player's, as it stands\n"
           "\n"
           "Examples:\n"
           "  " + name + " ~/films/intro.flc -l0\n"
           "      loop in a window until ESC\n"
           "  " + name + " --scale=1 intro.flc -s5 -g\n"
           "      70 ms frames, keep the last picture\n"
           "  " + name + " --video=headless --dump=out --frames=50 intro.flc\n"
           "      the first 50 frames as PNGs in out/\n";
  // Reached for install only. The doubled backslashes in the --keys line print as single ones, and
  // show the escapes that decodeKeys understands.
  return "Usage: " + name + " [host options]\n"
         "\n"
         "Host options:\n"
         "  --drive=X:DIR                map drive X to a host directory (repeatable, once a\n"
         "                               letter; C: is /)\n"
         "  --free=X:BYTES               free space that drive X (one --drive maps) reports\n"
         "  --ui=terminal|headless       ncurses screen, or none (default terminal when standard\n"
         "                               input and output are terminals)\n"
         "  --keys=TEXT                  headless keys (\\r \\e \\b \\t \\0 \\xNN \\\\)\n"
         "  --screens=FILE               headless: append the screen at every key read\n"
         "  --mono                       a monochrome display\n"
         "  --date=YYYY-MM-DD            the DOS date, 1980 to 2099 (default the host's)\n"
         "  --help, --version\n";
}

}  // namespace host
