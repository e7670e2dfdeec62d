#pragma once
// What the rest of the player uses of the display adapter: identification,
// the playback mode and back to text, and the bank shown at A000.
#include "play/video/Bank.h"
#include "play/video/Identify.h"
#include "play/video/ModeSet.h"
