// flick: the authoring and inspection tools.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

int main(int argc, char** argv) {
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
  auto isSubcommand = [&](const std::string& name) {
    for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
      if (sub->get_name() == name) return true;
    return false;
  };
  if (argc > 1 && argv[1][0] != '-' && !isSubcommand(argv[1])) {
    std::fprintf(stderr, "flick: unknown subcommand '%s' (flick --help lists them)\n", argv[1]);
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::fprintf(stderr, "flick: %s\n", e.what());
    return 2;
  } catch (const Failure& e) {
    std::fprintf(stderr, "flick: %s\n", e.what());
    return 2;
  } catch (const ExitStatus& e) {
    return e.status;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "flick: out of memory\n");
    return 2;
  }
  return 0;
}
