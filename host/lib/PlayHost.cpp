/*
 * Builds what a play run needs from its options: the scripted events are read first, then the
 * limits are set, the recorder is made from both, and the host is made on top of the recorder. The
 * dump is started last. Every failure returns early with an error text and no host, so callers
 * test the error first.
 */
#include "host/lib/PlayHost.h"

#include <cmath>

#include "host/lib/HeadlessHost.h"
#include "host/lib/InputFile.h"
#include "host/lib/SdlHost.h"

namespace host {

PlayHost makePlayHost(const Options& options) {
  PlayHost made;
  std::vector<ScriptedEvent> events;
  if (!options.inputFile.empty()) {
    std::string text;
    made.error = readInputFile(options.inputFile, int64_t(std::llround(options.idleLimitSeconds * 1e9)), text);
    if (!made.error.empty()) return made;
    InputScriptParse parsed = parseInputScript(text, "--input line", '\n');
    if (!parsed.error.empty()) {
      made.error = parsed.error;
      return made;
    }
    events = std::move(parsed.events);
  }
  if (!options.inputText.empty()) {
    InputScriptParse parsed = parseInputScript(options.inputText, "--input-text item", ';');
    if (!parsed.error.empty()) {
      made.error = parsed.error;
      return made;
    }
    events.insert(events.end(), parsed.events.begin(), parsed.events.end());
  }

  RunLimits limits;
  limits.frames = options.frames;
  // The parser holds seconds to 1e6, so the product is at most 1e15 and fits in 64 bits.
  if (options.durationSeconds) limits.durationNanos = int64_t(std::llround(*options.durationSeconds * 1e9));
  bool headless = options.video == VideoMode::Headless;
  if (headless) {
    limits.idleNanos = int64_t(std::llround(options.idleLimitSeconds * 1e9));
    // The cap applies only if nothing else would end the run.
    if (!limits.frames && !limits.durationNanos && loopsForever(options.dosArgs)) {
      limits.frames = HEADLESS_FRAME_CAP;
      made.frameCapped = true;
    }
  }
  made.recorder = std::make_unique<Recorder>(std::move(events), limits);
  if (headless) {
    made.host = std::make_unique<HeadlessHost>(*made.recorder);
  } else {
    auto window = std::make_unique<SdlHost>(
        *made.recorder, WindowSettings{int(options.scale), options.fullscreen, options.smooth});
    if (options.desktop) window->showErrorsInABox();
    // Taken before the move below, which leaves `window` null.
    made.window = window.get();
    made.host = std::move(window);
  }
  if (!options.dumpDir.empty()) {
    made.error = made.recorder->startDump(options.dumpDir);
    if (!made.error.empty()) {
      // Cleared together with the host it points into, so that it does not dangle.
      made.window = nullptr;
      made.host.reset();
    }
  }
  return made;
}

bool loopsForever(const std::vector<std::string>& dosArgs) {
  for (const std::string& word : dosArgs) {
    // The length test matters: for a bare "-l" the search below would start at the end, find
    // nothing and count as endless. "-l00" has only zeros from position 2 and is endless; "-l10"
    // is not.
    if (word.size() < 3 || (word[0] != '-' && word[0] != '/') || (word[1] != 'l' && word[1] != 'L')) continue;
    if (word.find_first_not_of('0', 2) == std::string::npos) return true;
  }
  return false;
}

}  // namespace host
