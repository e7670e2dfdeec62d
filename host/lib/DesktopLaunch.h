#pragma once
// A run the desktop entry starts: from a file manager, whose folder is not
// the file's, and with nobody watching standard error.
#include <SDL.h>

#include <string>
#include <vector>

namespace host {

// The first word (not an option) that names an existing host file becomes
// an absolute path, and the process moves into that file's folder, so that
// a menu script finds the animations beside it. An error text, empty when
// done (or when no word names a file: the player then says what is missing).
std::string enterFileFolder(std::vector<std::string>& dosArgs);

// `text` in a message box over the desktop, or over `parent` (the run waits
// for it to be dismissed); nothing when no display can show one.
void showErrorBox(const std::string& text, SDL_Window* parent = nullptr);

}  // namespace host
