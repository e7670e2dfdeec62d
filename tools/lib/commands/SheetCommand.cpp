/*
 * Registers the `sheet` subcommand, which draws selected frames of an animation into one numbered
 * picture and writes it as a PNG. Registration only binds the options to a shared SheetArgs; the
 * work happens later, in the callback, once CLI11 has parsed the command line. There the input is
 * read, filtered to the wanted records, laid out by contactSheet, encoded and written.
 */
#include <CLI/CLI.hpp>

#include "play/decode/AnimFormat.h"
#include "tools/lib/ContactSheet.h"
#include "tools/lib/IndexedPng.h"
#include "tools/lib/ShownFrames.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

namespace {

struct SheetArgs {
  std::string in, out;
  unsigned every = 1, columns = 8;
};

}  // namespace

void AddSheetCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("sheet", "Write a contact sheet of the frames of IN, numbered, as a PNG");
  auto a = std::make_shared<SheetArgs>();
  cmd->add_option("IN", a->in, "the animation file")->required()->type_name("IN");
  cmd->add_option("-o,--output", a->out, "the PNG to write")->required()->type_name("OUT.png");
  cmd->add_option("--every", a->every, "every Nth frame: 1, 1+N, 1+2N, ... (default 1)")
      ->check(CLI::Range(1, 65535))
      ->type_name("N");
  cmd->add_option("--columns", a->columns, "frames per row (default 8)")->check(CLI::Range(1, 1000))->type_name("C");
  // Captures the shared_ptr by value, so the arguments outlive AddSheetCommand, which returns
  // before parsing starts.
  cmd->callback([a] {
    refuseInputAsOutput(a->out, {a->in});
    const std::vector<uint8_t> bytes = readFileBytes(a->in);
    // Only the frames on the sheet are kept (the ring frame is not one of them).
    const unsigned every = a->every;
    const uint16_t frameCount = play::parseAnimHeader(bytes).frames;
    const std::vector<AnimFrame> frames = shownFrames(
        readAnimationFile(a->in, bytes, [&](size_t record) { return record < frameCount && record % every == 0; }));
    std::vector<unsigned> numbers;
    // Turns the position on the sheet back into a frame number counted from 1: with every = 3,
    // records 0, 3 and 6 get 1, 4 and 7.
    for (size_t k = 0; k < frames.size(); ++k) numbers.push_back(unsigned(k * every + 1));
    const SheetPicture sheet = contactSheet(frames, numbers, a->columns);
    std::vector<uint8_t> png;
    std::string error = encodeRgbPng(sheet.rgb.data(), int(sheet.width), int(sheet.height), png);
    if (!error.empty()) throw Failure("cannot write " + a->out + ": " + error);
    writeFileBytes(a->out, png);
  });
}

}  // namespace tools::commands
