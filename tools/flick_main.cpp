// flick: the authoring and inspection tools.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>

#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/StandardOutput.h"
#include "tools/lib/commands/Commands.h"

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write then fails and the output is
  // not left cut short, as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"flick: make, inspect and convert animations for play", "flick"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "flick 0.6");
  using namespace tools::commands;
  AddPackCommand(app);
  AddExportCommand(app);
  AddInfoCommand(app);
  AddCheckCommand(app);
  AddSheetCommand(app);
  AddDemoCommand(app);
  AddSampleCommand(app);
  AddScriptCommand(app);
  AddDiskCommand(app);
  app.footer("Run flick SUBCOMMAND --help for the options of each.");  // after them: theirs are their own
  // Where a subcommand must come, the parser would only say that one is
  // required: name the word it got instead.
  auto subcommandNamed = [](CLI::App* parent, const std::string& name) -> CLI::App* {
    for (CLI::App* sub : parent->get_subcommands([](CLI::App*) { return true; }))
      if (sub->get_name() == name) return sub;
    return nullptr;
  };
  CLI::App* at = &app;
  std::string path = "flick";
  int next = 1;
  for (; next < argc; ++next) {
    CLI::App* sub = subcommandNamed(at, argv[next]);
    if (!sub) break;
    at = sub;
    path += std::string(" ") + argv[next];
  }
  if (next < argc && at->get_require_subcommand_min() > 0) {
    const std::string word = argv[next];
    const bool known = word == "-h" || word == "--help" || (at == &app && word == "--version");
    if (!known) {
      std::fprintf(stderr, "flick: unknown %s '%s' (%s --help lists them)\n", word[0] == '-' ? "option" : "subcommand",
                   word.c_str(), path.c_str());
      return 2;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return tools::finishStandardOutput("flick", app.exit(e));  // --help, --version
    std::fprintf(stderr, "flick: %s\n", e.what());
    return 2;
  } catch (const Failure& e) {
    std::fprintf(stderr, "flick: %s\n", e.what());
    return 2;
  } catch (const ExitStatus& e) {
    return tools::finishStandardOutput("flick", e.status);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "flick: out of memory\n");
    return 2;
  }
  return tools::finishStandardOutput("flick", 0);
}
