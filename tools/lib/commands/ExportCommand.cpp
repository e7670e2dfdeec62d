/*
 * Registers the export subcommand, which turns one animation into an FLC file, a folder of PNGs, a
 * GIF, or several of these in one run. The FLC is made from the file's bytes, while the PNGs and
 * the GIF share the list of shown frames taken from the decoded reading. Outputs are written one
 * after another, so a failure in a later one leaves the earlier ones on disk.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "tools/lib/AnimInspect.h"
#include "tools/lib/FileBytes.h"
#include "tools/lib/FlcExport.h"
#include "tools/lib/GifWriter.h"
#include "tools/lib/IndexedPng.h"
#include "tools/lib/ShownFrames.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

namespace {

struct ExportArgs {
  std::string in, flc, png, gif;
  bool screen = false;
};

// Writes one file per frame, each with that frame's own palette. An existing folder is accepted
// and nothing in it is deleted, so higher-numbered pictures from a longer export stay there.
void writePngs(const std::string& dir, const std::vector<AnimFrame>& frames, bool screen) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw Failure("cannot create " + dir + ": " + ec.message());
  std::vector<uint8_t> png;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Picture picture = screen ? onScreen(frames[i].picture) : frames[i].picture;
    std::array<uint8_t, 768> palette;
    // Flattens the 256 colours into r, g, b triples: entry 2 lands in bytes 6, 7 and 8.
    for (size_t e = 0; e < 256; ++e) {
      palette[e * 3] = frames[i].palette[e].r;
      palette[e * 3 + 1] = frames[i].palette[e].g;
      palette[e * 3 + 2] = frames[i].palette[e].b;
    }
    char name[32];
    // Names count from 1 and are padded with zeros so that name order is frame order: index 0
    // gives /000001.png.
    std::snprintf(name, sizeof name, "/%06u.png", unsigned(i + 1));
    const std::string path = dir + name;
    std::string error = encodeIndexedPng(picture.pixels.data(), picture.width, picture.height, palette, png);
    if (!error.empty()) throw Failure("cannot write " + path + ": " + error);
    writeFileBytes(path, png);
  }
}

// The old order `export --flc IN OUT` still works: when what --flc names is
// an animation file and the other argument is not, the two are the other
// way round. That also keeps an animation from being overwritten.
void acceptOldOrder(ExportArgs& a) {
  // The old form had no other output option, so the swap is considered only when --flc stands
  // alone.
  if (a.flc.empty() || a.png.size() || a.gif.size()) return;
  auto isAnimation = [](const std::string& path) {
    std::string ignored;
    auto bytes = readWholeFile(path, ignored);
    // A file that cannot be read counts as no animation, so an output that does not exist yet
    // still allows the swap.
    return bytes && fileKindProblem(*bytes).empty();
  };
  if (isAnimation(a.flc) && !isAnimation(a.in)) std::swap(a.flc, a.in);
}

}  // namespace

void AddExportCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "export", "Write the pictures of animation file IN, exactly as play shows them, in other formats");
  auto a = std::make_shared<ExportArgs>();
  cmd->add_option("IN", a->in, "the animation file")->required()->type_name("IN");
  cmd->add_option("--flc", a->flc, "a standard FLC file (AF12h) of the same frames, ring frame included")
      ->type_name("OUT");
  cmd->add_option("--png", a->png,
                  "a folder of indexed PNGs, DIR/000001.png on, one per frame, palettes as the screen shows them")
      ->type_name("DIR");
  cmd->add_option("--gif", a->gif, "an animated GIF that loops, with the file's frame time")->type_name("OUT");
  cmd->add_flag("--screen", a->screen, "with --png: whole 640x480 screens, the picture centred, as play --dump writes");
  cmd->callback([a] {
    if (a->flc.empty() && a->png.empty() && a->gif.empty()) throw Failure("export: give --flc, --png or --gif");
    // Must come before the checks and the read below, which take a->in and a->flc in their final
    // roles.
    acceptOldOrder(*a);
    for (const std::string* out : {&a->flc, &a->gif})
      if (!out->empty()) refuseInputAsOutput(*out, {a->in});
    const std::vector<uint8_t> bytes = readFileBytes(a->in);
    // A file that breaks the format throws here, before any output is written.
    const AnimReading reading = readAnimationFile(a->in, bytes);
    if (!a->flc.empty()) {
      FlcExport flc = exportFlc(bytes);
      if (!flc.ok()) throw Failure(a->in + ": " + flc.error);
      writeFileBytes(a->flc, flc.file);
    }
    const std::vector<AnimFrame> frames = shownFrames(reading);
    if (!a->png.empty()) writePngs(a->png, frames, a->screen);
    if (!a->gif.empty()) {
      GifWritten gif = encodeGif(frames, reading.header.speed);
      if (!gif.ok()) throw Failure("cannot write " + a->gif + ": " + gif.error);
      writeFileBytes(a->gif, gif.file);
    }
  });
}

}  // namespace tools::commands
