/*
 * Registers the pack subcommand, which turns pictures or another animation into an animation file.
 * The options are gathered in PackArgs as typed, then translated into PackOptions inside the
 * callback. The inputs are checked before packAnimation starts, and the output is written only
 * once the whole file exists in memory, so a failed import leaves an older output as it was.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/lib/AnimWriter.h"
#include "tools/lib/FileBytes.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"
#include "tools/lib/import/Pack.h"

namespace tools::commands {

namespace {

struct PackArgs {
  std::vector<std::string> inputs;
  std::string out, size, palette = "shared", dither = "none";
  // Left empty when --speed is not given, which is how the callback knows to leave the speed in
  // PackOptions alone.
  std::optional<unsigned> speed;
  unsigned referencePenalty = DEFAULT_REFERENCE_PENALTY;
};

// "WxH" within 1x1 to 640x480.
void parseSize(const std::string& text, ImportOptions& options) {
  unsigned w = 0, h = 0;
  char end = 0;
  // The trailing %c catches leftover text: 320x200 converts two values and passes, 320x200a
  // converts three and is refused. The upper limits also make the casts to 16 bits below lossless.
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &end) != 2 || w == 0 || h == 0 || w > 640 || h > 480)
    throw Failure("pack: --size must be WxH, from 1x1 to 640x480, not '" + text + "'");
  options.width = uint16_t(w);
  options.height = uint16_t(h);
}

}  // namespace

void AddPackCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("pack", "Make an animation file from PNG pictures, a GIF, or a standard FLI/FLC file");
  auto a = std::make_shared<PackArgs>();
  cmd->add_option("INPUT", a->inputs,
                  "a folder of PNG files (taken in name order), PNG files in the order given, or one GIF, FLI or "
                  "FLC file. 8-bit indexed PNGs are used as they are; other pictures are reduced to 256 colours")
      ->required()
      ->type_name("PATH");
  cmd->add_option("-o,--output", a->out, "the animation file to write")->required()->type_name("OUT");
  cmd->add_option("--speed", a->speed,
                  "milliseconds from one frame to the next (default: the FLI/FLC speed, the GIF's commonest delay, "
                  "else 70)")
      ->check(CLI::Range(1, 65535))
      ->type_name("MS");
  cmd->add_option("--size", a->size, "scale every picture to WxH (at most 640x480); play centres smaller pictures")
      ->type_name("WxH");
  cmd->add_option("--palette", a->palette,
                  "true-colour input: one palette for the whole animation (shared, the default) or one per frame, "
                  "changed by colour chunks between frames (per-frame)")
      ->check(CLI::IsMember({"shared", "per-frame"}));
  cmd->add_option("--dither", a->dither, "true-colour input: none (the default) or fs (Floyd-Steinberg)")
      ->check(CLI::IsMember({"none", "fs"}));
  addReferencePenaltyOption(*cmd, a->referencePenalty);
  cmd->footer(
      "The file gets the ring frame that turns the last picture back into the first; each frame is stored in the "
      "smallest of the encodings the format has. All pictures must have the same size.");
  cmd->callback([a] {
    PackOptions options;
    if (!a->size.empty()) parseSize(a->size, options.import);
    // The options accept only the listed words, so anything but per-frame is shared here, and
    // anything but fs below is none. A new word needs a change in both places.
    options.import.quantise.palette = a->palette == "per-frame" ? PaletteChoice::PerFrame : PaletteChoice::Shared;
    options.import.quantise.dither = a->dither == "fs" ? Dithering::FloydSteinberg : Dithering::None;
    // The range check on the option, 1 to 65535, keeps this cast from losing anything.
    if (a->speed) options.speed = uint16_t(*a->speed);
    options.lzss.referencePenalty = a->referencePenalty;
    // Done before the import, so a clash of names is reported at once and not after the packing
    // work.
    refuseInputAsOutput(a->out, a->inputs);
    // Goes through all the inputs before any is imported; the first problem ends the command.
    for (const std::string& in : a->inputs)
      if (std::string problem = specialFileProblem(in); !problem.empty()) throw Failure(problem);
    WriteResult written = packAnimation(a->inputs, options);
    if (!written.ok()) throw Failure(written.error);
    writeFileBytes(a->out, written.file);
  });
}

}  // namespace tools::commands
