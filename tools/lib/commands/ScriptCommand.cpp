/*
 * Registers the script subcommand with its two halves: build turns text into a script file, and
 * dump prints a script file as text. Each half has its own function that reads the input, converts
 * it in memory and puts out the result only if the conversion succeeded.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "play/decode/AnimFormat.h"
#include "tools/lib/ScriptAssembler.h"
#include "tools/lib/ScriptDisassembler.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

namespace {

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // Three cases: menu.txt gives ".", /menu.txt gives "/" because cutting at the slash would leave
  // nothing, and a/menu.txt gives "a".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void buildScript(const std::string& src, const std::string& out) {
  // Comes first, so a build onto its own source stops before the text could be overwritten.
  refuseInputAsOutput(out, {src});
  std::vector<uint8_t> bytes = readFileBytes(src);
  std::string text(bytes.begin(), bytes.end());
  // Pictures and routine files named in the text are found beside it.
  ScriptBuild built = assembleScript(text, src, directoryOf(src));
  if (!built.ok()) throw Failure(built.error);
  // A header alone sends the player through the zeros after it to the image's end.
  if (built.file.size() <= play::ANIM_HEADER_SIZE)
    throw Failure(src + ": no instructions (a script needs at least one, such as end)");
  writeFileBytes(out, built.file);
}

void dumpScript(const std::string& in) {
  std::vector<uint8_t> bytes = readFileBytes(in);
  ScriptDump d = disassembleScript(bytes);
  if (!d.ok()) throw Failure(in + ": " + d.error);
  // Written by length, not as a format string, so percent signs and zero bytes in the text come
  // out unchanged.
  std::fwrite(d.text.data(), 1, d.text.size(), stdout);
}

}  // namespace

void AddScriptCommand(CLI::App& app) {
  auto* group = app.add_subcommand("script", "Menu scripts: assemble one from its text, or print one as that text");
  // Exactly one of build and dump must follow; script alone is a usage error.
  group->require_subcommand(1);

  auto* build = group->add_subcommand("build", "Assemble a menu script file from its text (SRC.txt)");
  auto src = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  build->add_option("SRC", *src, "the script's text")->required();
  build->add_option("-o,--output", *out, "the script file to write")->required();
  build->callback([src, out] { buildScript(*src, *out); });

  auto* dump = group->add_subcommand("dump", "Print a script file as the text that builds it again");
  auto in = std::make_shared<std::string>();
  dump->add_option("IN", *in, "a script file")->required();
  dump->callback([in] { dumpScript(*in); });
}

}  // namespace tools::commands
