#pragma once
// The DAC's 6-bit components as the monitor shows them (the rule lives with
// the tools, which export pictures the same way).
#include "tools/lib/DacColour.h"

namespace host {

using tools::expandDac;
using tools::expandDacComponent;

}  // namespace host
