// install: the product installer on the modelled PC.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/CommandTail.h"
#include "host/lib/HeadlessInstallHost.h"
#include "host/lib/InstallOptions.h"
#include "host/lib/Options.h"
#include "host/lib/ProcessPaths.h"
#include "host/lib/Signals.h"
#include "host/lib/TerminalHost.h"
#include "install/MainRoutine.h"
#include "machine/Machine.h"
#include "tools/lib/StandardOutput.h"

namespace {

constexpr int HOST_FAILURE = 2;

// The break signals are caught from the first moment the process runs code of its own.
__attribute__((section(".preinit_array"), used)) auto* const catchBreakSignalsEarly = host::installBreakSignalsAtStart;

int fail(const std::string& message) {
  std::fprintf(stderr, "install: %s\n", message.c_str());
  return HOST_FAILURE;
}

void writeStdout(const std::string& bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// The program reads no arguments: a folder named on the line is not where it installs from.
std::string strayWordsNote(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return "install: takes no arguments, so '" + joined +
         "' changed nothing (it installs from the working directory, which holds INSTALL.DAT)\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParseResult parsed = host::parseOptions(host::Program::Install, args);
  if (!parsed.error.empty()) return fail(parsed.error);
  const host::Options& options = parsed.options;
  if (options.help) {
    std::fputs(host::helpText(host::Program::Install, argc > 0 ? argv[0] : "").c_str(), stdout);
    return tools::finishStandardOutput("install", 0);
  }
  if (options.version) {
    std::puts("install 0.6 (flick host port)");
    return tools::finishStandardOutput("install", 0);
  }
  host::DecodedKeys keys = host::decodeKeys(options.keys.value_or(""));
  if (!keys.error.empty()) return fail(keys.error);
  host::UiChoice ui = host::chooseUi(options, isatty(STDIN_FILENO), isatty(STDOUT_FILENO));
  if (!ui.error.empty()) return fail(ui.error);

  machine::MachineConfig config = options.machine;
  config.screenConsole = true;
  config.time = ui.terminal ? machine::TimeMode::Real : machine::TimeMode::Virtual;

  std::unique_ptr<host::TerminalHost> terminal;
  std::unique_ptr<host::HeadlessInstallHost> headless;
  machine::Host* hostIo;
  if (ui.terminal) {
    terminal = std::make_unique<host::TerminalHost>();
    hostIo = terminal.get();
  } else {
    headless = std::make_unique<host::HeadlessInstallHost>(keys.bytes);
    if (!options.screensFile.empty()) {
      std::string error = host::refuseScreensOverDirectives(options.screensFile, host::currentDirectory());
      if (error.empty()) error = headless->openScreens(options.screensFile);
      if (!error.empty()) {
        // An open of a FIFO with no reader that a signal cut short: nothing ran yet to clean up.
        machine::BreakKind signal = host::takeSignalBreak();
        return signal != machine::BreakKind::None ? host::exitStatusFor(0, signal) : fail(error);
      }
    }
    hostIo = headless.get();
  }
  machine::Machine pc(*hostIo, config);
  std::string driveError = host::applyDrives(options, pc.files);
  if (!driveError.empty()) return fail(driveError);
  std::string workingDir = host::currentDirectory();
  pc.files.setCurrentHostDirectory(workingDir);
  // The program reads no arguments; the words still make its command tail, as DOS would pass them.
  host::CommandTail tail = host::buildCommandTail(options.dosArgs, pc.files, workingDir);
  if (!tail.error.empty()) return fail(tail.error);
  std::string programPath = pc.files.dosPathOf(host::executablePath()).value_or("C:\\INSTALL.EXE");

  host::installBreakSignals();
  if (terminal) {
    std::string error = terminal->start();
    if (!error.empty()) return fail(error);
  }
  machine::ProcessEnd end = pc.run(programPath, tail.tail, install::IMAGE_PARAGRAPHS,
                                   [&](const machine::Process& process) { install::ProcessEntry(pc, process); });
  if (terminal) terminal->release();
  // Said after the run, so that a terminal's screen has not wiped it.
  if (!options.dosArgs.empty()) std::fputs(strayWordsNote(options.dosArgs).c_str(), stderr);

  if (headless && !headless->failure().empty()) return fail(headless->failure());
  if (end.breakKind == machine::BreakKind::IdleLimit) {
    // Without a terminal and without --keys the user may not know the run was headless at all.
    bool headlessUnasked = options.ui == host::UiMode::Auto && !options.keys && options.screensFile.empty();
    std::fputs(headlessUnasked ? "install: no more keys: standard input and output are not both a terminal, so "
                                 "there is no screen (run it in a terminal, or give --keys)\n"
                               : "install: no more keys\n",
               stderr);
  } else if (end.breakKind == machine::BreakKind::None) {
    // The lines the program left on the caller's screen, now the terminal's again.
    writeStdout(pc.console.lastWords());
  }
  return host::exitStatusFor(end.status, end.breakKind);
}
