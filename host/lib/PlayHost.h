#pragma once
// The host a play run asks for on its command line: the window or the
// headless recorder, with the input script read and the dump started.
#include <memory>
#include <string>

#include "host/lib/Options.h"
#include "host/lib/RecordingHost.h"

namespace host {

struct PlayHost {
  std::unique_ptr<RecordingHost> host;
  std::string error;  // for "play: ...", then status 2; empty when the host is ready
};

// Events of --input=FILE come first, then those of --input-text.
PlayHost makePlayHost(const Options& options);

}  // namespace host
