/*
 * Turns script text into a list of timed key and mouse events, or into one error that names the
 * item at fault. parseInputScript cuts the text into items, strips comments and splits each item
 * into words; an ItemParser then consumes those words from left to right, the time first and the
 * event second. The words are views into the caller's text, so nothing may outlive it until the
 * values have been copied into a ScriptedEvent.
 */
#include "host/lib/InputScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace host {

namespace {

using machine::InputEvent;

// 10^12 milliseconds are 10^18 nanoseconds, below the int64_t maximum of about 9.2 * 10^18.
constexpr int64_t MAX_MILLIS = 1'000'000'000'000;  // far beyond any run; keeps nanoseconds in range
constexpr int64_t MAX_FRAME = 0xFFFFFFFF;

struct NamedKey {
  std::string_view name;
  uint8_t ascii, scan;  // ascii 0: an extended key, scan follows
};

// Names must be in lower case here, because parseKey lowers the script's word before comparing.
constexpr std::array<NamedKey, 24> NAMED_KEYS{{
    {"esc", 0x1B, 0},  {"enter", 0x0D, 0}, {"space", 0x20, 0}, {"backspace", 0x08, 0}, {"tab", 0x09, 0},
    {"pgup", 0, 0x49}, {"pgdn", 0, 0x51},  {"home", 0, 0x47},  {"end", 0, 0x4F},       {"del", 0, 0x53},
    {"up", 0, 0x48},   {"down", 0, 0x50},  {"left", 0, 0x4B},  {"right", 0, 0x4D},     {"f1", 0, 0x3B},
    {"f2", 0, 0x3C},   {"f3", 0, 0x3D},    {"f4", 0, 0x3E},    {"f5", 0, 0x3F},        {"f6", 0, 0x40},
    {"f7", 0, 0x41},   {"f8", 0, 0x42},    {"f9", 0, 0x43},    {"f10", 0, 0x44},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
  return out;
}

// The whole word must be a number from 0 to `limit`: "12x" stops short of the end, "+5" is not
// taken by from_chars, and a value too large for int64_t sets ec.
std::optional<int64_t> decimal(std::string_view s, int64_t limit) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0 || v > limit) return std::nullopt;
  return v;
}

// "0xNN": one or two hex digits.
std::optional<uint8_t> hexByte(std::string_view s) {
  // The length check keeps the value within a byte: "0x5" gives 5, "0x4B" gives 75, and "0x100" is
  // refused.
  if (s.size() < 3 || s.size() > 4 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return std::nullopt;
  unsigned v = 0;
  auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return uint8_t(v);
}

// '\r' counts as a blank so that lines ending in CR LF leave no stray character on their last
// word.
std::vector<std::string_view> words(std::string_view item) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < item.size()) {
    if (item[i] == ' ' || item[i] == '\t' || item[i] == '\r') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < item.size() && item[j] != ' ' && item[j] != '\t' && item[j] != '\r') ++j;
    out.push_back(item.substr(i, j - i));
    i = j;
  }
  return out;
}

// A word of the script as an error shows it: bytes outside printable ASCII
// as \xNN, so a binary file named by mistake cannot drive the terminal the
// message lands on, and a long word cut to its start (a file of one
// megabyte-long word would otherwise be echoed whole).
std::string quoted(std::string_view s) {
  static const char HEX[] = "0123456789ABCDEF";
  constexpr size_t SHOWN = 40;
  std::string out = "'";
  // The cut counts bytes of the input, before escaping, so 40 unprintable bytes still show as 160
  // characters.
  for (char c : s.substr(0, SHOWN)) {
    const auto b = uint8_t(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 15];
    }
  }
  return out + (s.size() > SHOWN ? "...'" : "'");
}

// Parses the words of one item; returns an error text or empty.
class ItemParser {
 public:
  // `w` must hold at least one word, since parseWhen reads the first without a check;
  // parseInputScript skips blank items for this reason.
  explicit ItemParser(std::vector<std::string_view> w) : w_(std::move(w)) {}

  // Each step leaves at_ on the first word it did not use. For "at 1500 key enter", parseWhen
  // takes two words, this method takes "key" and parseKey takes "enter", so at_ ends at 4, the
  // word count. On an error `out` may be partly filled.
  std::string parse(ScriptedEvent& out) {
    if (auto e = parseWhen(out); !e.empty()) return e;
    if (at_ == w_.size()) return "missing the event (key or mouse)";
    std::string_view kind = w_[at_++];
    std::string e;
    if (kind == "key")
      e = parseKey(out.event);
    else if (kind == "mouse")
      e = parseMouse(out.event);
    else
      return "unknown event " + quoted(kind) + " (key or mouse)";
    if (!e.empty()) return e;
    if (at_ < w_.size()) return "unexpected " + quoted(w_[at_]) + " after the event";
    return {};
  }

 private:
  std::string parseWhen(ScriptedEvent& out) {
    std::string_view when = w_[at_++];
    if (when == "at") {
      if (at_ == w_.size()) return "'at' needs milliseconds";
      auto ms = decimal(w_[at_], MAX_MILLIS);
      if (!ms) return "bad milliseconds " + quoted(w_[at_]);
      ++at_;
      out.when = ScriptedEvent::When::AtMillis;
      out.value = *ms;
      return {};
    }
    if (when == "frame") {
      if (at_ == w_.size()) return "'frame' needs a frame number";
      auto n = decimal(w_[at_], MAX_FRAME);
      // Frame events count from 1, so 0 would name none.
      if (!n || *n == 0) return "bad frame number " + quoted(w_[at_]) + " (1 or more)";
      ++at_;
      out.when = ScriptedEvent::When::AfterFrame;
      out.value = *n;
      return {};
    }
    return "expected 'at MS' or 'frame N', not " + quoted(when);
  }

  std::string parseKey(InputEvent& e) {
    e.kind = InputEvent::Kind::Key;
    if (at_ == w_.size()) return "'key' needs a key name";
    std::string_view name = w_[at_++];
    if (name == "ext") {
      if (at_ == w_.size()) return "'ext' needs a scan code (0xNN)";
      auto scan = hexByte(w_[at_]);
      if (!scan) return "bad scan code " + quoted(w_[at_]) + " (0x00 to 0xFF)";
      ++at_;
      e.ascii = 0;
      e.scan = *scan;
      return {};
    }
    // A single digit or letter stands for its own character with its case kept: "a" gives 0x61,
    // "A" gives 0x41, and "0" gives 0x30, not a code of zero.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
      e.ascii = uint8_t(name[0]);
      return {};
    }
    if (name.size() > 1 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
      auto code = hexByte(name);
      // Zero is refused because an ascii of 0 marks an extended key, which needs a scan code as
      // well.
      if (!code || *code == 0)
        return "bad character code " + quoted(name) + " (0x01 to 0xFF; ext 0xNN for 0 and a scan code)";
      e.ascii = *code;
      return {};
    }
    // Only names from the table ignore case: "F1" and "f1" are the same key, while "ext" above
    // must be in lower case.
    std::string key = lower(name);
    for (const NamedKey& k : NAMED_KEYS) {
      if (k.name == key) {
        e.ascii = k.ascii;
        e.scan = k.scan;
        return {};
      }
    }
    return "unknown key " + quoted(name);
  }

  std::string parseMouse(InputEvent& e) {
    e.kind = InputEvent::Kind::Mouse;
    // at_ never exceeds the word count, so this unsigned subtraction cannot wrap.
    if (w_.size() - at_ < 2) return "'mouse' needs X and Y";
    auto x = decimal(w_[at_], 639);
    if (!x) return "bad mouse x " + quoted(w_[at_]) + " (0 to 639)";
    auto y = decimal(w_[at_ + 1], 479);
    if (!y) return "bad mouse y " + quoted(w_[at_ + 1]) + " (0 to 479)";
    at_ += 2;
    e.x = int16_t(*x);
    e.y = int16_t(*y);
    e.buttons = 0;
    // Leaving the buttons out means the same as "none".
    if (at_ == w_.size()) return {};
    std::string_view b = w_[at_];
    // Left is bit 0 and right is bit 1, so "both" is 1 + 2 = 3.
    if (b == "left")
      e.buttons = 1;
    else if (b == "right")
      e.buttons = 2;
    else if (b == "both")
      e.buttons = 3;
    else if (b != "none")
      return "unknown mouse buttons " + quoted(b) + " (left, right, both or none)";
    ++at_;
    return {};
  }

  std::vector<std::string_view> w_;
  size_t at_ = 0;
};

}  // namespace

InputScriptParse parseInputScript(std::string_view text, std::string_view source, char separator) {
  InputScriptParse result;
  size_t number = 0, start = 0;
  // With `<=` the piece after a last separator is visited too, even when empty; a search that
  // finds no separator is clamped to the text's size, which then pushes start past it and ends the
  // loop.
  while (start <= text.size()) {
    size_t end = std::min(text.find(separator, start), text.size());
    std::string_view item = text.substr(start, end - start);
    start = end + 1;
    // Blank items are counted as well, so numbers match the file's lines: in "at 5 key a;;frame 2
    // key b" the last item is number 3.
    ++number;
    item = item.substr(0, std::min(item.find('#'), item.size()));
    auto w = words(item);
    if (w.empty()) continue;
    ScriptedEvent event;
    std::string error = ItemParser(std::move(w)).parse(event);
    if (!error.empty()) {
      // A script with an error yields no events at all, not those before the error.
      result.events.clear();
      result.error = std::string(source) + " " + std::to_string(number) + ": " + error;
      return result;
    }
    result.events.push_back(event);
  }
  return result;
}

}  // namespace host
