/*
 * Registers the sample subcommand, which generates test pictures with benchFrames, encodes them
 * with writeAnimation and writes the result in one go. All the pictures are in memory together
 * before encoding starts, so memory use grows with FRAMES.
 */
#include <CLI/CLI.hpp>

#include "tools/lib/AnimWriter.h"
#include "tools/lib/BenchAnimations.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

namespace {

struct SampleArgs {
  std::string kind, out;
  // Zero is never used: FRAMES is required and must be at least 1.
  unsigned frames = 0;
  unsigned referencePenalty = DEFAULT_REFERENCE_PENALTY;
};

}  // namespace

void AddSampleCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("sample", "Write a 640x480 test animation of FRAMES frames to OUT");
  auto a = std::make_shared<SampleArgs>();
  cmd->add_option("KIND", a->kind, "delta (a still picture, 10-30% changing per frame) or dithered (new every frame)")
      ->required()
      ->check(CLI::IsMember({"delta", "dithered"}));
  cmd->add_option("FRAMES", a->frames, "1 to 65535")->required()->check(CLI::Range(1, 65535))->type_name("N");
  cmd->add_option("OUT", a->out, "the animation file to write")->required()->type_name("OUT");
  addReferencePenaltyOption(*cmd, a->referencePenalty);
  cmd->callback([a] {
    auto pictures = benchFrames(a->kind, a->frames);
    // An empty list is taken as an unknown kind. The option's own list stops other words earlier,
    // so a kind added there must be known to benchFrames too.
    if (pictures.empty()) throw Failure("unknown sample kind '" + a->kind + "'");
    WriterOptions options;
    options.lzss.referencePenalty = a->referencePenalty;
    WriteResult written = writeAnimation(pictures, options);
    if (!written.ok()) throw Failure(written.error);
    writeFileBytes(a->out, written.file);
  });
}

}  // namespace tools::commands
