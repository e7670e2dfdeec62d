/*
 * Registers the demo subcommand, which makes the bundled files in memory and writes them into a
 * folder that must already exist, replacing files of the same names.
 */
#include <CLI/CLI.hpp>

#include "tools/lib/Demo.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

void AddDemoCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("demo", "Write the bundled demo into DIR: the menu MENU.FLC, its MENUBG.FLC, and SHAPES.FLC, WINDOW.FLC");
  auto dir = std::make_shared<std::string>();
  cmd->add_option("DIR", *dir, "an existing folder")->required()->type_name("DIR");
  cmd->callback([dir] {
    requireFolder(*dir);
    auto files = makeDemo();
    // Checked before the first write, so an incomplete set leaves the folder untouched.
    if (files.size() != 4) throw Failure("the demo could not be made");
    for (const auto& f : files) writeFileBytes(*dir + "/" + f.name, f.bytes);
  });
}

}  // namespace tools::commands
