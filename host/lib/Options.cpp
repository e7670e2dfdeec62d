#include "host/lib/Options.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <map>

namespace host {

namespace {

using machine::MachineConfig;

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
  if (!ymd.ok() || y < 1980 || y > 2099) return false;
  out = std::chrono::sys_days(ymd);
  return true;
}

bool parseSeconds(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0) || v > 1e6) return false;
  out = v;
  return true;
}

bool isAdapterName(std::string_view name) {
  static const char* const NAMES[] = {"vesa",     "ati",       "everex",    "everex-trident", "everex-et4000",
                                      "trident",  "video7",    "cirrus",    "paradise",       "chipstech",
                                      "tseng3000", "tseng4000", "aheada",   "aheadb",         "oak",
                                      "compaq",   "none"};
  for (const char* n : NAMES)
    if (name == n) return true;
  return false;
}

bool driveLetter(std::string_view text, char& letter) {
  if (text.size() < 2 || text[1] != ':') return false;
  char c = text[0];
  if (c >= 'a' && c <= 'z') c = char(c - 32);
  if (c < 'A' || c > 'Z') return false;
  letter = c;
  return true;
}

// One option: whether it takes a value, which program has it, and how it is applied.
struct OptionSpec {
  bool play, install, takesValue;
  std::function<bool(Options&, std::string_view)> apply;  // false: a malformed value
};

const std::map<std::string, OptionSpec, std::less<>>& optionTable() {
  static const std::map<std::string, OptionSpec, std::less<>> TABLE = {
      {"help", {true, true, false, [](Options& o, std::string_view) { return o.help = true; }}},
      {"version", {true, true, false, [](Options& o, std::string_view) { return o.version = true; }}},
      {"video", {true, false, true, [](Options& o, std::string_view v) {
         if (v == "window") o.video = VideoMode::Window;
         else if (v == "headless") o.video = VideoMode::Headless;
         else return false;
         return true;
       }}},
      {"scale", {true, false, true, [](Options& o, std::string_view v) {
         unsigned long long n;
         if (!parseUnsigned(v, 16, n) || n == 0) return false;
         o.scale = unsigned(n);
         return true;
       }}},
      {"fullscreen", {true, false, false, [](Options& o, std::string_view) { return o.fullscreen = true; }}},
      {"time", {true, false, true, [](Options& o, std::string_view v) {
         if (v == "real") o.machine.time = machine::TimeMode::Real;
         else if (v == "virtual") o.machine.time = machine::TimeMode::Virtual;
         else return false;
         return o.timeGiven = true;
       }}},
      {"dump", {true, false, true, [](Options& o, std::string_view v) {
         o.dumpDir = std::string(v);
         return !v.empty();
       }}},
      {"input", {true, false, true, [](Options& o, std::string_view v) {
         o.inputFile = std::string(v);
         return !v.empty();
       }}},
      {"input-text", {true, false, true, [](Options& o, std::string_view v) {
         o.inputText = std::string(v);
         return true;
       }}},
      {"idle-limit", {true, false, true, [](Options& o, std::string_view v) { return parseSeconds(v, o.idleLimitSeconds); }}},
      {"adapter", {true, false, true, [](Options& o, std::string_view v) {
         o.machine.adapter = std::string(v);
         return isAdapterName(v);
       }}},
      {"vram-kb", {true, false, true, [](Options& o, std::string_view v) {
         unsigned long long n;
         if (!parseUnsigned(v, 4096, n) || n < 256 || n % 256 != 0) return false;
         o.machine.vramKb = unsigned(n);
         return true;
       }}},
      {"vesa-granularity", {true, false, true, [](Options& o, std::string_view v) {
         unsigned long long n;
         if (!parseUnsigned(v, 64, n) || n == 0 || (n & (n - 1)) != 0) return false;
         o.machine.vesaGranularityKb = unsigned(n);
         return true;
       }}},
      {"cpu", {true, false, true, [](Options& o, std::string_view v) {
         auto t = machine::parseCpuType(v);
         if (!t) return false;
         o.machine.cpu = *t;
         return true;
       }}},
      {"conventional-kb", {true, false, true, [](Options& o, std::string_view v) {
         unsigned long long n;
         if (!parseUnsigned(v, 640, n) || n < 16) return false;
         o.machine.conventionalKb = unsigned(n);
         return true;
       }}},
      {"ems-kb", {true, false, true, [](Options& o, std::string_view v) {
         unsigned long long n;
         if (!parseUnsigned(v, 32768, n) || n % 16 != 0) return false;
         o.machine.emsKb = unsigned(n);
         return true;
       }}},
      {"ems-version", {true, false, true, [](Options& o, std::string_view v) {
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
         if (!driveLetter(v, letter) || v.size() < 3) return false;
         o.drives.push_back({letter, std::string(v.substr(2))});
         return true;
       }}},
      {"free", {false, true, true, [](Options& o, std::string_view v) {
         char letter;
         unsigned long long n;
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

ParseResult parseOptions(Program program, const std::vector<std::string>& args) {
  ParseResult r;
  bool onlyDos = false;
  for (const std::string& arg : args) {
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
    std::string_view name = body.substr(0, eq);
    auto it = optionTable().find(name);
    bool forThis = it != optionTable().end() && (program == Program::Play ? it->second.play : it->second.install);
    if (!forThis) {
      r.error = "unknown option '" + arg + "' (see --help)";
      return r;
    }
    const OptionSpec& spec = it->second;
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
  if (program == Program::Play && !r.options.timeGiven)
    r.options.machine.time =
        r.options.video == VideoMode::Headless ? machine::TimeMode::Virtual : machine::TimeMode::Real;
  return r;
}

std::string helpText(Program program) {
  if (program == Program::Play)
    return "Usage: play [host options] filename [-sn] [-ln] [-g]\n"
           "\n"
           "Host options (anywhere on the line):\n"
           "  --video=window|headless      SDL2 window, or none (default window)\n"
           "  --scale=N, --fullscreen      window size (default: the largest integer scale that fits)\n"
           "  --time=real|virtual          machine time (default real in a window, virtual headless)\n"
           "  --dump=DIR                   write what is shown as indexed PNGs and DIR/index.txt\n"
           "  --input=FILE, --input-text=TEXT   scripted keys and mouse\n"
           "  --idle-limit=S               headless: end after S machine seconds idle (default 30)\n"
           "  --adapter=NAME               vesa ati everex everex-trident everex-et4000 trident video7\n"
           "                               cirrus paradise chipstech tseng3000 tseng4000 aheada aheadb\n"
           "                               oak compaq none (default vesa)\n"
           "  --vram-kb=N                  display memory, 256 to 4096 in steps of 256 (default 1024)\n"
           "  --vesa-granularity=KB        VESA window granularity (default 64)\n"
           "  --cpu=8086|80186|80286|80386 processor (default 80386)\n"
           "  --conventional-kb=N          conventional memory, 16 to 640 (default 640)\n"
           "  --ems-kb=N                   expanded memory, 0 for none (default 4096)\n"
           "  --ems-version=X.Y            expanded-memory manager version (default 4.0)\n"
           "  --date=YYYY-MM-DD            the DOS date (default the host's)\n"
           "  --help, --version\n"
           "\n"
           "-? shows the player's own usage.\n";
  return "Usage: install [host options]\n"
         "\n"
         "Host options:\n"
         "  --drive=X:DIR                map drive X to a host directory (repeatable; C: is /)\n"
         "  --free=X:BYTES               free space that drive X reports\n"
         "  --ui=terminal|headless       ncurses screen, or none\n"
         "  --keys=TEXT                  headless keys (\\r \\e \\b \\t \\0 \\xNN \\\\)\n"
         "  --screens=FILE               headless: append the screen at every key read\n"
         "  --mono                       a monochrome display\n"
         "  --date=YYYY-MM-DD            the DOS date (default the host's)\n"
         "  --help, --version\n";
}

}  // namespace host
