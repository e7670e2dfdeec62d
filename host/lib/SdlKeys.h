#pragma once
// Window keys as the DOS console gives them: a character code, or 0 then a
// scan code for keys without one. Printable characters come from SDL's text
// events (so the keyboard layout and Shift apply), everything else from key
// presses. Characters outside ASCII, and Alt with a letter, give nothing.
#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "machine/Host.h"

namespace host {

// A key press that the console reports by itself (not a printable character).
std::optional<machine::InputEvent> consoleKeyFor(const SDL_Keysym& key);

// The characters of a text event.
std::vector<machine::InputEvent> consoleCharactersFor(std::string_view utf8);

}  // namespace host
