#pragma once
// A JSON string literal for any text. File names may hold any bytes: a byte
// that does not belong to a well-formed UTF-8 sequence is read as Latin-1,
// so the result is always valid JSON.
#include <cstdio>
#include <string>
#include <string_view>

namespace tools {

namespace json_detail {

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
inline size_t utf8Length(std::string_view s, size_t at) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace json_detail

inline std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char esc[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else if (c < 0x80) {
      out += char(c);
    } else if (size_t n = json_detail::utf8Length(text, i)) {
      out.append(text.substr(i, n));
      i += n - 1;
    } else {
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    }
  }
  return out + "\"";
}

}  // namespace tools
