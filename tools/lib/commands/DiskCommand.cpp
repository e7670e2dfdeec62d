#include <CLI/CLI.hpp>
#include <filesystem>
#include <span>

#include "tools/lib/DirectiveWriter.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

void AddDiskCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "disk", "Write a sample distribution disk for install into DIR: INSTALL.DAT and its A.TXT, B.TXT, C.TXT");
  auto dir = std::make_shared<std::string>();
  cmd->add_option("DIR", *dir, "an existing folder")->required()->type_name("DIR");
  cmd->callback([dir] {
    requireFolder(*dir);
    const auto files = sampleDisk();
    // A folder that is someone's disk already is left as it is.
    std::error_code ec;
    for (const auto& f : files)
      if (std::filesystem::exists(*dir + "/" + f.name, ec)) throw Failure(*dir + " already holds " + f.name);
    // All of the disk or none of it: a part left by a full disk would make
    // the next try refuse the folder.
    std::vector<std::string> written;
    try {
      for (const auto& f : files) {
        writeFileBytes(*dir + "/" + f.name,
                       std::span(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size()));
        written.push_back(*dir + "/" + f.name);
      }
    } catch (const Failure&) {
      for (const std::string& path : written) std::filesystem::remove(path, ec);
      throw;
    }
  });
}

}  // namespace tools::commands
