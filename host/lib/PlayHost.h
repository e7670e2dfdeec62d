#pragma once
// The host a play run asks for on its command line: the window or the
// headless host, the recorder they use with the input script read, the
// limits of the run and the dump started.
#include <memory>
#include <string>

#include "host/lib/Options.h"
#include "host/lib/PosixHost.h"
#include "host/lib/Recorder.h"
#include "host/lib/SdlHost.h"

namespace host {

// A headless run that would loop for ever (-l0, no --frames or --duration)
// ends after this many frames.
inline constexpr uint64_t HEADLESS_FRAME_CAP = 100'000;

struct PlayHost {
  std::unique_ptr<Recorder> recorder;  // outlives the host that uses it
  std::unique_ptr<PosixHost> host;
  SdlHost* window = nullptr;  // the host when it is the window's
  bool frameCapped = false;   // the frame limit is HEADLESS_FRAME_CAP
  std::string error;          // for "play: ...", then status 2; empty when the host is ready
};

// Events of --input=FILE come first, then those of --input-text.
PlayHost makePlayHost(const Options& options);

// Whether the DOS words ask for endless passes (-l0, /L00, ...).
bool loopsForever(const std::vector<std::string>& dosArgs);

}  // namespace host
