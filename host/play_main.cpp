// play: the animation player on the modelled PC.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/lib/CommandTail.h"
#include "host/lib/Options.h"
#include "host/lib/PlayHost.h"
#include "host/lib/Signals.h"
#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/top/Startup.h"

namespace {

constexpr int HOST_FAILURE = 2;

// The break signals are caught from the first moment the process runs code
// of its own: the pre-initialisation array runs before the start-up code of
// every library (SDL, PulseAudio, dbus) and of our own statics. A signal
// that comes while the host starts is held and ends the program at its
// first service.
void catchBreakSignalsFirst(int, char**, char**) { host::installBreakSignals(); }
__attribute__((section(".preinit_array"), used)) void (*const catchBreakSignalsEntry)(int, char**, char**) =
    catchBreakSignalsFirst;

int fail(const std::string& message) {
  std::fprintf(stderr, "play: %s\n", message.c_str());
  return HOST_FAILURE;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string executablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string("/PLAY.EXE");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParseResult parsed = host::parseOptions(host::Program::Play, args);
  if (!parsed.error.empty()) return fail(parsed.error);
  const host::Options& options = parsed.options;
  if (options.help) {
    std::fputs(host::helpText(host::Program::Play).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("play 0.6 (flick host port)");
    return 0;
  }

  host::PlayHost made = host::makePlayHost(options);
  if (!made.error.empty()) {
    // A wait for the input script that a signal cut short: nothing ran yet to clean up.
    machine::BreakKind signal = host::takeSignalBreak();
    return signal != machine::BreakKind::None ? host::exitStatusFor(0, signal) : fail(made.error);
  }
  host::RecordingHost& hostIo = *made.host;
  machine::Machine pc(hostIo, options.machine);
  pc.files.setCurrentHostDirectory(currentDirectory());
  auto tail = host::buildCommandTail(options.dosArgs, pc.files);
  if (!tail) return fail("the command line is longer than DOS allows (126 characters)");
  std::string programPath = pc.files.dosPathOf(executablePath()).value_or("C:\\PLAY.EXE");

  machine::ProcessEnd end = pc.run(programPath, *tail, play::ImageLayout::TOTAL_PARAS,
                                   [&](const machine::Process& process) { play::ProcessEntry(pc, process); });
  // What is left on a graphics screen is the run's last picture.
  if (hostIo.failure().empty() && pc.vga.graphics()) pc.mark("final", "");
  if (!hostIo.failure().empty()) return fail(hostIo.failure());
  return host::exitStatusFor(end.status, end.breakKind);
}
