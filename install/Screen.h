#pragma once
// The installer's screen and console primitives: the video BIOS (INT 10h)
// and the DOS console (INT 21h) as the rest of the installer uses them.
#include <cstdint>
#include <string_view>

#include "install/Installer.h"

namespace install {

inline constexpr uint8_t MODE_COLOUR = 3, MODE_MONO = 7;
inline constexpr uint8_t KEY_ESC = 27, KEY_ENTER = 13, KEY_BACKSPACE = 8, KEY_BELL = 7, KEY_EXTENDED = 0;

// 0Fh: the mode in use; the active page is kept for every later call.
uint8_t GetVideoMode(Installer& in);
// 00h, which clears the screen; mode 7 is never set.
void SetVideoMode(Installer& in, uint8_t mode);
void SetCursor(Installer& in, uint8_t column, uint8_t row);
// 09h: `count` copies at the cursor, which stays. In the monochrome mode
// every attribute is 7.
void WriteCharacters(Installer& in, uint8_t ch, uint16_t count, uint8_t attribute);
// The same, then the cursor moves right by `count`.
void PutChars(Installer& in, uint8_t ch, uint16_t count, uint8_t attribute);

// 08h: one byte, not echoed; an extended key gives 0, then its scan code.
uint8_t ReadKey(Installer& in);
// 06h: one character to the console.
void WriteConsole(Installer& in, uint8_t ch);
// Standard output in text mode: each line end goes out as CR LF.
void WriteStandardOutput(Installer& in, std::string_view text);

}  // namespace install
