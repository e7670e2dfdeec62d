#include "host/lib/PlayHost.h"

#include <cmath>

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

  if (options.video == VideoMode::Headless) {
    auto limit = int64_t(std::llround(options.idleLimitSeconds * 1e9));
    made.host = std::make_unique<RecordingHost>(std::move(events), limit);
  } else {
    made.host = std::make_unique<SdlHost>(std::move(events), WindowSettings{int(options.scale), options.fullscreen});
  }
  if (!options.dumpDir.empty()) {
    made.error = made.host->startDump(options.dumpDir);
    if (!made.error.empty()) made.host.reset();
  }
  return made;
}

}  // namespace host
