#pragma once
// The subcommands of `flick`. Each registers itself, its options and its
// --help text on the application; flick_main.cpp calls one Add function per
// subcommand (or group of subcommands), in the order --help lists them.
namespace CLI {
class App;
}

namespace tools::commands {

void AddPackCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddInfoCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddSheetCommand(CLI::App& app);
void AddDemoCommand(CLI::App& app);
void AddSampleCommand(CLI::App& app);
void AddScriptCommand(CLI::App& app);
void AddDiskCommand(CLI::App& app);

}  // namespace tools::commands
