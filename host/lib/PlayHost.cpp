#include "host/lib/PlayHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/lib/SdlHost.h"

namespace host {

namespace {

bool readWholeFile(const std::string& path, std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int reason = errno;
  if (fd >= 0) {
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) text.append(buf, size_t(n));
    reason = errno;
    ::close(fd);
    if (n == 0) return true;
  }
  error = "cannot read " + path + ": " + std::strerror(reason);
  return false;
}

}  // namespace

PlayHost makePlayHost(const Options& options) {
  PlayHost made;
  std::vector<ScriptedEvent> events;
  if (!options.inputFile.empty()) {
    std::string text;
    if (!readWholeFile(options.inputFile, text, made.error)) return made;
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
