/*
 * Turns the command line into settings and starts play. Entries are taken from left to right:
 * options change the state record, and anything else is mapped as the file to play. The first
 * failure prints its error and ends the routine without playing. PlayFile then works from the
 * state record alone.
 */
#include "play/top/MainRoutine.h"

#include "play/core/ArgList.h"
#include "play/core/Banner.h"
#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/top/PlayFile.h"
#include "play/core/Strings.h"
#include "play/core/Texts.h"
#include "play/store/BlockStore.h"

namespace play {

bool ParseNumber(Player& p, const char* text, uint16_t& value) {
  uint32_t v = 0;
  if (*text == '\0') return ReportError(p, TEXT_INVALID_NUMBER);
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return ReportError(p, TEXT_INVALID_NUMBER);
    v = v * 10 + uint32_t(*text - '0');
    // Checked at every digit, so v cannot pass 655,359 and never overflows; "65536" fails on its
    // last digit.
    if (v > 0xFFFF) return ReportError(p, TEXT_NUMBER_RANGE);
  }
  value = uint16_t(v);
  return true;
}

namespace {

enum class OptionOutcome { Applied, ShowUsage, Failed };

// A number follows its letter directly, as in "-s10"; "-s" alone fails because ParseNumber refuses
// empty text.
OptionOutcome applyOption(Player& p, const char* entry) {
  uint16_t value = 0;
  switch (FoldCase(entry[1])) {
    case 's':
      if (!ParseNumber(p, entry + 2, value)) return OptionOutcome::Failed;
      if (value > 255) {
        ReportError(p, TEXT_SPEED_RANGE);
        return OptionOutcome::Failed;
      }
      p.state.SpeedValue = value;
      // A separate flag, because 0 is a valid speed and cannot also mean "not given".
      p.state.SpeedGiven = 1;
      return OptionOutcome::Applied;
    case 'l':
      if (!ParseNumber(p, entry + 2, value)) return OptionOutcome::Failed;
      p.state.LoopCount = value;
      return OptionOutcome::Applied;
    case 'g': p.state.StayInGraphics = 1; return OptionOutcome::Applied;
    case '?': return OptionOutcome::ShowUsage;
    default: ReportError(p, TEXT_UNKNOWN_OPTION); return OptionOutcome::Failed;
  }
}

}  // namespace

void MainRoutine(Player& p) {
  // Entry 0 is not an argument, so one argument makes a count of 2.
  if (p.state.ArgCount < 2) {
    PrintUsage(p);
    return;
  }
  for (uint16_t i = 1; i < p.state.ArgCount; ++i) {
    const char* entry = Arg(p, i);
    if (entry[0] == '-' || entry[0] == '/') {
      switch (applyOption(p, entry)) {
        // Continues the for loop, past the file mapping below.
        case OptionOutcome::Applied: continue;
        case OptionOutcome::ShowUsage: PrintUsage(p); return;
        case OptionOutcome::Failed: PrintError(p, nullptr); return;
      }
    }
    uint16_t file = 0, blocks = 0;
    if (!MapFile(p, entry, file, blocks)) {
      PrintError(p, entry);
      return;
    }
    // When several files are named, the last one is played.
    p.state.CurrentFile = file;
    p.state.FileBlockCount = blocks;
    p.playingName = entry;
  }
  machine::FarPtr args{0, p.state.ArgBlock};
  MemFree(p, args);
  p.state.ArgBlock = 0;
  PlayFile(p);
}

}  // namespace play
