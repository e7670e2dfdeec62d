#pragma once
// Scripted keys and mouse for a run: items "WHEN EVENT", one per line of a
// file, or ';'-separated on the command line.
//   WHEN:  at MS      machine milliseconds since the machine started
//          frame N   right after the Nth "frame" event of the run (from 1)
//   EVENT: key NAME  esc enter space backspace tab, 0-9, a letter (its case
//                    is the character's), pgup pgdn home end del up down
//                    left right f1-f10, 0xNN (a character code) or
//                    ext 0xNN (0 then scan code NN)
//          mouse X Y [left|right|both|none]   in screen pixels
// Blank items are allowed; '#' starts a comment that runs to the item's end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Host.h"

namespace host {

struct ScriptedEvent {
  enum class When { AtMillis, AfterFrame };
  When when = When::AtMillis;
  int64_t value = 0;  // milliseconds, or the frame event's number
  machine::InputEvent event;
};

struct InputScriptParse {
  std::vector<ScriptedEvent> events;
  std::string error;  // "--input line 3: unknown key 'foo'"; empty when good
};

// `source` names the script in messages; items are split at `separator`:
// parseInputScript(text, "--input line", '\n') or (text, "--input-text item", ';').
InputScriptParse parseInputScript(std::string_view text, std::string_view source, char separator);

}  // namespace host
