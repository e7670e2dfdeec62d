#pragma once
// Code page 437, the PC's character set, as Unicode: what a text cell shows.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The code point a character shows; 0 shows as a blank.
char32_t unicodeOf437(uint8_t ch);
// The character of code page 437 that shows this code point, if any.
std::optional<uint8_t> cp437Of(char32_t codePoint);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace host
