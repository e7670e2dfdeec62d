#pragma once
// Questions put to the user in the question box.
#include <cstdint>
#include <string_view>

#include "install/Installer.h"

namespace install {

inline constexpr uint8_t FIELD_WIDTH = 40;

// The MessageBuffer as a yes/no question: y or Y is yes, n or N is no, ESC
// ends the run (status 27); every other key does nothing.
bool AskYesNo(Installer& in);
// The one-line field of `width` columns starting with `initial`: upper-case
// letters, "\" and ":" only; Enter ends it, ESC ends the run. The text is
// left in the EditBuffer.
void EditLine(Installer& in, uint8_t width, std::string_view initial);

// ReadKey, dropping the second byte of an extended key: a function or arrow
// key is no answer, whatever its scan code spells.
uint8_t ReadAnswerKey(Installer& in);

}  // namespace install
