#pragma once
// The script interpreter: a script file (type "BT") runs from a private
// image of its first 16 KB, plays files by name, shows the pointer, waits
// for keys and clicks over regions, fades, and calls its own routines.
#include <cstdint>

#include "play/core/Player.h"
#include "play/script/ScriptImage.h"

namespace play {

inline constexpr uint16_t SCRIPT_ESCAPED = 0xFFFF;
// What a script gives when it reached its end, or could not run or go on.
inline constexpr uint16_t SCRIPT_ENDED = 0;

// Called by PlayFile while the FileWindow holds block 0 of the script file.
// Takes the image (released again when the script returns: nothing refers
// to a finished script's image), releases every block of the store and
// runs the script. When the 16 KB cannot be had, one line goes to standard
// error and nothing of the script runs; so too past MOST_NESTED_SCRIPTS
// scripts running one inside another, which memory cannot hold (only a
// routine that bent the memory chain could reach it; each level also takes
// the host's stack).
inline constexpr unsigned MOST_NESTED_SCRIPTS = 64;
uint16_t StartScript(Player& p);

// Runs instructions from the current position until the script ends: FFFFh
// when the viewer pressed ESC in one of its plays, SCRIPT_ENDED at FEh or
// after a fault of the script (its line printed).
uint16_t RunScript(Player& p);

// Instructions 02h and F8h: the choice list at `list`; the script goes on
// at the target of the key or region chosen.
void WaitForChoice(Player& p, const ScriptImage& image, uint32_t list);

}  // namespace play
