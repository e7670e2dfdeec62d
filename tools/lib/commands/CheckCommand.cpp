/*
 * Registers the check subcommand, which reads the named file whole, hands the bytes to
 * checkAnimation and prints one line per finding. The report alone decides how the command ends:
 * status 1 by way of ExitStatus, or a line with the frame count and size.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "play/decode/AnimFormat.h"
#include "tools/lib/AnimCheck.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

void AddCheckCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("check", "Check that animation file IN obeys every rule of the format");
  // Parsing fills this string after this function has returned, so it is shared with the callback,
  // which keeps it alive.
  auto in = std::make_shared<std::string>();
  cmd->add_option("IN", *in, "the animation file")->required()->type_name("IN");
  cmd->footer(
      "Prints each fault as IN: PLACE: WHAT (for example IN: frame 12, chunk 2 (line delta): line 481 is below the "
      "480-line rectangle) and ends with status 1; a sound file gets IN: valid and status 0. A file larger than the "
      "2,048 blocks of 16 KB that play can map gets a warning.");
  cmd->callback([in] {
    const std::vector<uint8_t> bytes = readFileBytes(*in);
    const CheckReport report = checkAnimation(bytes);
    // The joined place string is a temporary that lasts until printf returns, so its c_str() must
    // stay inside the call.
    for (const CheckFinding& f : report.findings)
      std::printf("%s: %s%s%s\n", in->c_str(), f.warning ? "warning: " : "",
                  f.place.empty() ? "" : (f.place + ": ").c_str(), f.text.c_str());
    // Thrown after the findings are out, and before the header is parsed for the closing line.
    if (!report.valid()) throw ExitStatus{1};
    const play::AnimHeader h = play::parseAnimHeader(bytes);
    std::printf("%s: valid, %s of %ux%u\n", in->c_str(), counted(h.frames, "frame").c_str(), unsigned(h.width),
                unsigned(h.height));
  });
}

}  // namespace tools::commands
