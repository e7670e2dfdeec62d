/*
 * Holds the parts of the script language that reading and writing share: cutting lines into
 * tokens, key names, quoting and byte listings. tokenize undoes what quote does, so a name that
 * went through quote comes back with the same bytes, and a change to the escapes on one side needs
 * the same change on the other. keyText and namedKey work from one table, but keyText uses only
 * its first entries.
 */
#include "tools/lib/ScriptSource.h"

#include <array>
#include <cstdio>

namespace tools::script_source {

namespace {

struct KeyName {
  std::string_view name;
  uint8_t code;
};

// The first five entries must stay in front, because keyText looks no further. The later codes
// double as printable characters: "up" is 0x48, which is also 'H'.
constexpr std::array<KeyName, 25> KEY_NAMES{{
    {"esc", 0x1B},   {"enter", 0x0D}, {"space", 0x20}, {"tab", 0x09}, {"backspace", 0x08},
    {"up", 0x48},    {"down", 0x50},  {"left", 0x4B},  {"right", 0x4D}, {"pgup", 0x49},
    {"pgdn", 0x51},  {"home", 0x47},  {"end", 0x4F},   {"ins", 0x52},   {"del", 0x53},
    {"f1", 0x3B},    {"f2", 0x3C},    {"f3", 0x3D},    {"f4", 0x3E},    {"f5", 0x3F},
    {"f6", 0x40},    {"f7", 0x41},    {"f8", 0x42},    {"f9", 0x43},    {"f10", 0x44},
}};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only between tokens; a '#' inside quotes is taken by the loop below and belongs to
    // the text.
    if (c == '#') break;
    Token t;
    if (c == '"' || c == '\'') {
      char close = c;
      t.quoted = c == '"';
      t.character = c == '\'';
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == close) {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          // Exactly two hex digits are taken, so \x412 is 'A' followed by '2'. With fewer digits
          // the backslash and the x are kept as written.
          if (e == 'x' && i + 1 < line.size() + 1 && i + 2 <= line.size() && hexDigit(line[i]) >= 0 &&
              hexDigit(line[i + 1]) >= 0) {
            t.text.push_back(char(hexDigit(line[i]) * 16 + hexDigit(line[i + 1])));
            i += 2;
          } else if (e == '\\' || e == '"' || e == '\'') {
            t.text.push_back(e);
          } else {
            // A DOS path's backslash stays as it is.
            t.text.push_back('\\');
            t.text.push_back(e);
          }
          continue;
        }
        t.text.push_back(d);
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // Counted after the escapes are resolved, so '\x41' and '\'' each pass as one character,
      // while '' is refused.
      if (t.character && t.text.size() != 1) {
        error = "a character in '' must be exactly one";
        return false;
      }
    } else {
      // A bare word ends at a blank or '#', so abc#x gives abc. A quote inside the word is an
      // ordinary character here, and backslashes are not escapes.
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#') ++j;
      t.text = std::string(line.substr(i, j - i));
      i = j;
    }
    out.push_back(std::move(t));
  }
  return true;
}

std::optional<uint8_t> namedKey(std::string_view name) {
  for (const KeyName& k : KEY_NAMES)
    if (k.name == name) return k.code;
  return std::nullopt;
}

std::string keyText(uint8_t code) {
  // Printable codes win over names: 0x48 is written 'H', never "up". Space lies outside the range
  // and gets its name from the table.
  if (code > 0x20 && code < 0x7F && code != '\'' && code != '\\') return std::string("'") + char(code) + "'";
  for (size_t i = 0; i < 5; ++i)  // the control keys only: the others' codes are characters too
    if (KEY_NAMES[i].code == code) return std::string(KEY_NAMES[i].name);
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", code);
  return buf;
}

// Blanks, '#', single quotes and unprintable bytes become \xNN, so "A B" is written with \x20. A
// backslash is doubled, since a name that really holds \x41 would otherwise be read back as 'A'.
std::string quote(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // Without the unsigned cast a byte from 0x80 up could be negative and print as more than two
    // digits.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x21 || u > 0x7E || c == '#' || c == '\'') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

std::string bytesLines(std::span<const uint8_t> bytes) {
  std::string out;
  // Twenty bytes give a line of 16 and one of 4; no bytes give an empty text.
  for (size_t i = 0; i < bytes.size(); i += 16) {
    out += "  bytes";
    for (size_t j = i; j < i + 16 && j < bytes.size(); ++j) {
      char buf[4];
      std::snprintf(buf, sizeof buf, " %02X", bytes[j]);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

}  // namespace tools::script_source
