/*
 * Assembles script text into a script file in two passes. The first splits lines into words,
 * records labels and adds up statement sizes, so that a label can be used before the line that
 * defines it. The second appends each statement's bytes and checks them against the size planned
 * for it. The header stays zero until the end, when it is filled from what the second pass noted.
 * Problems are thrown as LineError and turned into the result's error text, and the file is handed
 * over only on success.
 */
#include "tools/lib/ScriptAssembler.h"

#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>

#include "play/decode/AnimFormat.h"
#include "tools/lib/FileBytes.h"
#include "tools/lib/PointerPng.h"
#include "tools/lib/ScriptSource.h"

namespace tools {

namespace {

using script_source::Token;

// Offsets count from the start of the file, so the first statement lies at 128.
constexpr size_t HEADER_BYTES = 128;
constexpr size_t SHAPE_SIDE = 32, SHAPE_BYTES = SHAPE_SIDE * SHAPE_SIDE;

// A line that cannot be assembled; caught per line.
struct LineError {
  std::string text;
};

[[noreturn]] void fail(std::string text) { throw LineError{std::move(text)}; }

// Takes decimal or 0x-prefixed hex and must use up the whole text: "0x1F" gives 31, while "12ab",
// "-5", a bare "0x" and values over 32 bits give nothing.
std::optional<uint32_t> number(std::string_view s) {
  uint32_t v = 0;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

struct Statement {
  size_t line;
  std::vector<Token> words;
  size_t offset;  // where its bytes go
};

class Assembler {
 public:
  Assembler(std::string_view source, std::string baseDir) : source_(source), baseDir_(std::move(baseDir)) {}

  // Good for one call per object, because labels, statements and counters are not reset.
  ScriptBuild run(std::string_view text) {
    ScriptBuild out;
    if (!layOut(text, out.error)) return out;
    // Reserving the header now keeps out_.size() equal to the offsets worked out in the first
    // pass.
    out_.assign(HEADER_BYTES, 0);
    for (const Statement& s : statements_) {
      try {
        emit(s);
      } catch (const LineError& e) {
        out.error = where(s.line) + e.text;
        return out;
      }
    }
    // A missing done can only be noticed once the statements have run out, so this error has no
    // line number.
    if (inList_) {
      out.error = std::string(source_) + ": a choose without its done";
      return out;
    }
    try {
      finishHeader();
    } catch (const LineError& e) {
      out.error = std::string(source_) + ": " + e.text;
      return out;
    }
    out.file = std::move(out_);
    return out;
  }

 private:
  std::string where(size_t line) const { return std::string(source_) + " line " + std::to_string(line) + ": "; }

  // Pass 1: labels and the offset of each statement.
  bool layOut(std::string_view text, std::string& error) {
    size_t offset = HEADER_BYTES, lineNo = 0, start = 0;
    // The <= lets a last line without a newline be read; after the last line start is text.size()
    // + 1, which ends the loop.
    while (start <= text.size()) {
      size_t end = std::min(text.find('\n', start), text.size());
      std::string_view line = text.substr(start, end - start);
      start = end + 1;
      ++lineNo;
      std::vector<Token> words;
      std::string tokenError;
      if (!script_source::tokenize(line, words, tokenError)) {
        error = where(lineNo) + tokenError;
        return false;
      }
      // Several labels may stand before one statement and share its offset. A lone ":" or a quoted
      // word is not a label.
      while (!words.empty() && !words[0].quoted && !words[0].character && words[0].text.size() > 1 &&
             words[0].text.back() == ':') {
        std::string label = words[0].text.substr(0, words[0].text.size() - 1);
        // value() tries a number first, so a label such as "10" could never be referred to.
        if (number(label)) {
          error = where(lineNo) + "a label may not be a number: '" + label + "'";
          return false;
        }
        if (!labels_.emplace(label, offset).second) {
          error = where(lineNo) + "label '" + label + "' defined twice";
          return false;
        }
        words.erase(words.begin());
      }
      // A label alone on its line marks the offset of whatever statement follows.
      if (words.empty()) continue;
      try {
        // Measured before the words are moved into the statement.
        size_t size = sizeOf(words, offset);
        statements_.push_back({lineNo, std::move(words), offset});
        offset += size;
      } catch (const LineError& e) {
        error = where(lineNo) + e.text;
        return false;
      }
    }
    return true;
  }

  // The count leaves out the statement word itself, hence n + 1.
  static void arity(const std::vector<Token>& w, size_t n) {
    if (w.size() != n + 1)
      fail("'" + w[0].text + "' takes " + std::to_string(n) + (n == 1 ? " operand" : " operands"));
  }

  std::vector<uint8_t> fileBytes(const std::string& name) const {
    std::string error;
    auto bytes = readWholeFile(path(name), error);
    if (!bytes) fail(error);
    return std::move(*bytes);
  }

  std::string path(const std::string& name) const {
    return name.empty() || name[0] == '/' ? name : baseDir_ + "/" + name;
  }

  // Gives the number of bytes emit() will append for the statement, so the two must be changed
  // together. Both passes call it. Unknown statements are refused here, in the first pass; many
  // operand checks wait for emit().
  size_t sizeOf(const std::vector<Token>& w, size_t offset) {
    const std::string& op = w[0].text;
    if (op == "align") {
      arity(w, 1);
      auto n = number(w[1].text);
      if (!n || *n == 0 || *n > 4096) fail("align takes 1 to 4096");
      // At offset 130, align 16 gives 16 - 2 = 14 bytes, up to 144. The outer remainder turns a
      // full 16 into 0 when the offset is already aligned.
      return (*n - offset % *n) % *n;
    }
    if (w[0].quoted || w[0].character) fail("a statement starts with a word, not a quote");
    if (op == "header" || op == "headerbytes") return 0;
    // An opcode byte, the name and its closing zero.
    if (op == "play") return 2 + nameOf(w).size();
    if (op == "speed" || op == "loops" || op == "remap" || op == "fade") return 2;
    if (op == "pointer") return 4;
    if (op == "area") return 10;
    if (op == "jump") return 3;
    // The opcode, the name, its closing zero and a four-byte address.
    if (op == "routine") return 6 + nameOf(w).size();
    if (op == "clear" || op == "end") return 1;
    // Opens the list without writing anything; the entries and the closing done supply the bytes.
    if (op == "choose") return 0;
    if (op == "key") return 4;
    if (op == "region") return 14;
    if (op == "done") return 2;
    if (op == "bytes") return w.size() - 1;
    if (op == "include") {
      arity(w, 1);
      // The file is read here for its size and again in emit() for its content.
      return fileBytes(w[1].text).size();
    }
    if (op == "shape") return 2 * SHAPE_BYTES;
    if (op == "palette") return 768;
    fail("unknown statement '" + op + "'");
  }

  // Names are stored with a closing zero, so a zero byte inside one would cut it short.
  static const std::string& nameOf(const std::vector<Token>& w) {
    if (w.size() < 2) fail("'" + w[0].text + "' needs a file name");
    if (w[1].character) fail("a name is a word or a \"quoted\" text");
    if (w[1].text.empty()) fail("an empty name");
    if (w[1].text.find('\0') != std::string::npos) fail("a name may not hold a zero byte");
    return w[1].text;
  }

  // Accepts a number or a label, whose value is its file offset. The limit applies to both, so a
  // label beyond 65535 is refused where a 16-bit word is wanted.
  uint32_t value(const Token& t, uint32_t limit) const {
    if (t.quoted || t.character) fail("expected a number or a label, not a quote");
    std::optional<uint32_t> v = number(t.text);
    if (!v) {
      auto found = labels_.find(t.text);
      if (found == labels_.end()) fail("unknown label '" + t.text + "'");
      v = uint32_t(found->second);
    }
    if (*v > limit) fail("'" + t.text + "' is out of range (0 to " + std::to_string(limit) + ")");
    return *v;
  }
  uint16_t word(const Token& t) const { return uint16_t(value(t, 0xFFFF)); }
  uint8_t byte(const Token& t) const { return uint8_t(value(t, 0xFF)); }

  static uint8_t hex(const Token& t) {
    // Exactly two digits are required, so "7F" is read as 0x7F while "F" and "07F" are refused.
    auto v = t.quoted || t.character || t.text.size() != 2 ? std::nullopt : number("0x" + t.text);
    if (!v) fail("'" + t.text + "' is not a byte of two hex digits");
    return uint8_t(*v);
  }

  uint8_t key(const Token& t) const {
    if (t.character) return uint8_t(t.text[0]);
    if (t.quoted) fail("a key is 'c', a key name or 0xNN");
    // Key names are tried before numbers, so a name wins if a text could be both.
    if (auto named = script_source::namedKey(t.text)) return *named;
    if (auto v = number(t.text); v && *v <= 0xFF) return uint8_t(*v);
    fail("unknown key '" + t.text + "'");
  }

  void put8(uint8_t v) { out_.push_back(v); }
  // Low byte first.
  void put16(uint16_t v) {
    out_.push_back(uint8_t(v));
    out_.push_back(uint8_t(v >> 8));
  }
  void putName(const std::string& s) {
    out_.insert(out_.end(), s.begin(), s.end());
    out_.push_back(0);
  }

  // Starts a choice entry and counts it, which lets done refuse an empty list.
  void listEntry(const Statement& s, uint8_t kind) {
    if (!inList_) fail("'" + s.words[0].text + "' outside a choose");
    ++listEntries_;
    put8(kind);
  }

  void emit(const Statement& s) {
    const std::vector<Token>& w = s.words;
    const std::string& op = w[0].text;
    // Only entries and done may stand in an open list, so even align or bytes is refused there.
    if (inList_ && op != "key" && op != "region" && op != "done") fail("a choose ends with done before '" + op + "'");
    if (op == "header") {
      if (w.size() != 6 || w[1].text != "images" || w[4].text != "palette")
        fail("header takes: images OFFSET COUNT palette OFFSET");
      // Only noted here, since the header is written at the end; a later header statement replaces
      // an earlier one.
      header_ = {word(w[2]), word(w[3]), word(w[5])};
    } else if (op == "headerbytes") {
      if (w.size() < 2) fail("headerbytes takes an offset and bytes");
      uint32_t at = value(w[1], HEADER_BYTES - 1);
      // The words after the offset are the bytes: two of them at 126 just fit, a third is refused.
      if (at + (w.size() - 2) > HEADER_BYTES) fail("headerbytes run past the 128-byte header");
      for (size_t i = 2; i < w.size(); ++i) headerBytes_.push_back({uint8_t(at + i - 2), hex(w[i])});
    } else if (op == "play") {
      arity(w, 1);
      put8(0x01);
      putName(nameOf(w));
    } else if (op == "speed" || op == "loops") {
      arity(w, 1);
      put8(op == "speed" ? 0x03 : 0xFC);
      put8(byte(w[1]));
    } else if (op == "remap" || op == "fade") {
      arity(w, 0);
      put8(op == "remap" ? 0xF5 : 0xF6);
      put8(0);
    } else if (op == "pointer") {
      arity(w, 1);
      put8(0xF7);
      put8(0);
      put16(word(w[1]));
    } else if (op == "area") {
      arity(w, 4);
      put8(0xF9);
      put8(0);
      for (int i = 1; i <= 4; ++i) put16(word(w[i]));
    } else if (op == "jump") {
      arity(w, 1);
      put8(0xFA);
      put16(word(w[1]));
    } else if (op == "routine") {
      arity(w, 2);
      put8(0xFB);
      putName(nameOf(w));
      routineAddress(w[2]);
    } else if (op == "clear" || op == "end") {
      arity(w, 0);
      put8(op == "clear" ? 0xFD : 0xFE);
    } else if (op == "choose") {
      arity(w, 0);
      inList_ = true;
      listEntries_ = 0;
    } else if (op == "key") {
      arity(w, 2);
      listEntry(s, 0x02);
      put8(key(w[1]));
      put16(word(w[2]));
    } else if (op == "region") {
      arity(w, 6);
      listEntry(s, 0xF8);
      put8(0);
      for (int i = 1; i <= 6; ++i) put16(word(w[i]));
    } else if (op == "done") {
      arity(w, 0);
      if (!inList_) fail("done without a choose");
      if (listEntries_ == 0) fail("a choice list needs at least one entry");
      inList_ = false;
      // Two 0xFF bytes close the list.
      put16(0xFFFF);
    } else if (op == "bytes") {
      for (size_t i = 1; i < w.size(); ++i) put8(hex(w[i]));
    } else if (op == "include") {
      auto bytes = fileBytes(w[1].text);
      out_.insert(out_.end(), bytes.begin(), bytes.end());
    } else if (op == "shape") {
      arity(w, 1);
      shape(s, path(w[1].text));
    } else if (op == "palette") {
      arity(w, 1);
      IndexedImage png = readIndexedPng(path(w[1].text));
      if (!png.error.empty()) fail(png.error);
      // Zero can mean "none yet" because the header occupies the first 128 bytes.
      if (paletteAt_) fail("a second palette");
      paletteAt_ = s.offset;
      // Reduces each component to the six bits the VGA shows: 255 becomes 63.
      for (uint8_t c : png.palette) put8(uint8_t(c >> 2));
    }
    if (op == "align") out_.resize(s.offset + sizeOf(w, s.offset), 0);
    // Catches an included file whose size changed between the passes, which would leave later
    // labels pointing at the wrong bytes.
    if (out_.size() != s.offset + sizeOf(w, s.offset)) fail("internal: the statement's size changed");
  }

  // Writes the offset word before the segment word. A plain number or label is split into 16-byte
  // paragraphs: 0x1234 becomes segment 0x123, offset 4. The limit of 0xFFFFF keeps the segment
  // within 16 bits.
  void routineAddress(const Token& t) {
    size_t colon = t.text.find(':');
    if (!t.quoted && colon != std::string::npos) {
      auto seg = number(t.text.substr(0, colon)), off = number(t.text.substr(colon + 1));
      if (!seg || !off || *seg > 0xFFFF || *off > 0xFFFF) fail("a routine address is SEG:OFF or a label");
      put16(uint16_t(*off));
      put16(uint16_t(*seg));
      return;
    }
    uint32_t at = value(t, 0xFFFFF);
    put16(uint16_t(at % 16));
    put16(uint16_t(at / 16));
  }

  void shape(const Statement& s, const std::string& file) {
    IndexedImage png = readIndexedPng(file);
    if (!png.error.empty()) fail(png.error);
    if (png.width != SHAPE_SIDE || png.height != SHAPE_SIDE) fail(file + ": a pointer shape is 32x32");
    // The header describes the shapes by first offset and count alone, so each must start 2048
    // bytes after the one before. A gap is only noted here, because an explicit header makes it
    // acceptable.
    if (shapes_ == 0) firstShape_ = s.offset;
    else if (s.offset != firstShape_ + shapes_ * 2 * SHAPE_BYTES) shapesApart_ = true;
    ++shapes_;
    // Shown half and source half start out the same.
    for (int half = 0; half < 2; ++half) out_.insert(out_.end(), png.pixels.begin(), png.pixels.end());
  }

  // Runs after the last statement, when out_ has its final size. For a script the frames, width
  // and height fields carry the image offset, the image count and the palette offset, or zeros
  // where there are none.
  void finishHeader() {
    play::AnimHeader h;
    h.file_size = uint32_t(out_.size());
    h.type = play::TYPE_SCRIPT;
    if (header_) {
      h.frames = header_->images;
      h.width = header_->count;
      h.height = header_->palette;
    } else {
      if (shapesApart_) fail("shapes must follow each other (or give the header yourself)");
      h.frames = uint16_t(shapes_ ? firstShape_ : 0);
      h.width = uint16_t(shapes_);
      h.height = uint16_t(paletteAt_);
    }
    auto bytes = play::serialiseAnimHeader(h);
    std::copy(bytes.begin(), bytes.end(), out_.begin());
    // Applied last, so bytes given by headerbytes override the computed fields.
    for (auto [at, v] : headerBytes_) out_[at] = v;
  }

  struct HeaderWords {
    uint16_t images, count, palette;
  };

  // A view, so the caller's text must outlive the assembler.
  std::string_view source_;
  std::string baseDir_;
  std::map<std::string, size_t> labels_;
  std::vector<Statement> statements_;
  std::vector<uint8_t> out_;
  std::optional<HeaderWords> header_;
  std::vector<std::pair<uint8_t, uint8_t>> headerBytes_;
  bool inList_ = false;
  unsigned listEntries_ = 0;
  size_t shapes_ = 0, firstShape_ = 0, paletteAt_ = 0;
  bool shapesApart_ = false;
};

}  // namespace

ScriptBuild assembleScript(std::string_view text, std::string_view sourceName, const std::string& baseDir) {
  // A fresh assembler for each script keeps labels and counters from carrying over.
  Assembler a(sourceName, baseDir);
  return a.run(text);
}

}  // namespace tools
