// play: the animation player on the modelled PC.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/lib/CommandTail.h"
#include "host/lib/DesktopLaunch.h"
#include "host/lib/FlicConversion.h"
#include "host/lib/Options.h"
#include "host/lib/ProcessPaths.h"
#include "host/lib/PlayHost.h"
#include "host/lib/Signals.h"
#include "host/lib/X11Errors.h"
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"
#include "play/core/Player.h"
#include "play/top/Startup.h"
#include "tools/lib/StandardOutput.h"

namespace {

constexpr int HOST_FAILURE = 2;
// --error-status: the program reported an error.
constexpr int PROGRAM_ERROR = 1;

// The break signals are caught from the first moment the process runs code of its own.
__attribute__((section(".preinit_array"), used)) auto* const catchBreakSignalsEarly = host::installBreakSignalsAtStart;

// --desktop in a window: errors are shown in a message box as well.
bool errorsInABox = false;

void printFailure(const std::string& message) { std::fprintf(stderr, "play: %s\n", message.c_str()); }

int fail(const std::string& message) {
  printFailure(message);
  if (errorsInABox) host::showErrorBox("play: " + message);
  return HOST_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParseResult parsed = host::parseOptions(host::Program::Play, args);
  if (!parsed.error.empty()) return fail(parsed.error);
  const host::Options& options = parsed.options;
  if (options.help) {
    std::fputs(host::helpText(host::Program::Play, argc > 0 ? argv[0] : "").c_str(), stdout);
    return tools::finishStandardOutput("play", 0);
  }
  if (options.listAdapters) {
    for (std::string_view name : machine::AdapterNames()) std::printf("%.*s\n", int(name.size()), name.data());
    return tools::finishStandardOutput("play", 0);
  }
  if (options.version) {
    std::puts("play 0.6 (flick host port)");
    return tools::finishStandardOutput("play", 0);
  }

  errorsInABox = options.desktop && options.video == host::VideoMode::Window;
  host::PlayHost made = host::makePlayHost(options);
  if (!made.error.empty()) {
    // A wait for the input script that a signal cut short: nothing ran yet to clean up.
    machine::BreakKind signal = host::takeSignalBreak();
    return signal != machine::BreakKind::None ? host::exitStatusFor(0, signal) : fail(made.error);
  }
  machine::Machine pc(*made.host, options.machine);
  host::FlicConversion converted;  // its temporary files go on every way out
  // A broken X connection cannot return to the program: its clean-up runs
  // where the program stands, then the process ends as a host failure.
  host::onLostDisplay([&pc, &converted](const std::string& message) {
    pc.terminateInPlace(machine::BreakKind::HostFailure);
    converted.removeFiles();
    printFailure(message);  // no box: the display is gone
    std::fflush(nullptr);
    _exit(HOST_FAILURE);
  });
  std::vector<std::string> dosArgs = options.dosArgs;
  // Before the machine takes the working directory: the run is the one a user in the file's folder would start.
  if (options.desktop)
    if (std::string error = host::enterFileFolder(dosArgs); !error.empty()) return fail(error);
  std::string workingDir = host::currentDirectory();
  pc.files.setCurrentHostDirectory(workingDir);
  std::string notices;
  if (std::string error = converted.convert(dosArgs, pc.files, notices); !error.empty()) return fail(error);
  std::fputs(notices.c_str(), stderr);
  host::CommandTail tail = host::buildCommandTail(dosArgs, pc.files, workingDir);
  if (!tail.error.empty()) return fail(tail.error);
  std::string programPath = pc.files.dosPathOf(host::executablePath()).value_or("C:\\PLAY.EXE");

  machine::ProcessEnd end = pc.run(programPath, tail.tail, play::ImageLayout::TOTAL_PARAS,
                                   [&](const machine::Process& process) { play::ProcessEntry(pc, process); });
  const host::Recorder& recorder = *made.recorder;
  // What is left on a graphics screen is the run's last picture.
  if (recorder.failure().empty() && pc.vga.graphics()) pc.mark(machine::MarkEvent::Final, "");
  if (!recorder.failure().empty()) return fail(recorder.failure());
  if (end.breakKind == machine::BreakKind::RunLimit && made.frameCapped)
    std::fprintf(stderr,
                 "play: stopped after %llu frames: -l0 without a window plays for ever "
                 "(--frames or --duration sets the length)\n",
                 static_cast<unsigned long long>(host::HEADLESS_FRAME_CAP));
  // -g: a run that ended by itself in graphics keeps its last picture until dismissed.
  machine::BreakKind held = machine::BreakKind::None;
  if (made.window && end.breakKind == machine::BreakKind::None && pc.vga.graphics())
    held = made.window->holdLastPicture();
  // A signal that ended the hold is the run's ending as far as the shell is told.
  int status = host::exitStatusFor(end.status, held != machine::BreakKind::None ? held : end.breakKind);
  if (options.errorStatus && status == 0 && made.host->programWroteErrors()) status = PROGRAM_ERROR;
  return status;
}
