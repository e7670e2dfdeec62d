/*
 * Turns the bytes of a script file into text that can be assembled again. run checks the header,
 * marks shapes and palette as data, decodes the body twice into statements_ and renders the result
 * of the second pass. The passes are linked by boundaries_ and routines_: offsets found in the
 * first limit how far a statement may reach in the second. Together the statements cover the body
 * from byte 128 to the end without gaps, because what cannot be decoded is kept as plain bytes.
 */
#include "tools/lib/ScriptDisassembler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "play/decode/AnimFormat.h"
#include "tools/lib/ScriptSource.h"

namespace tools {

namespace {

constexpr uint32_t HEADER_BYTES = 128, PAIR_BYTES = 2048, PALETTE_BYTES = 768;
constexpr uint32_t BYTES_PER_LINE = 16;

// Text is printed as it stands. Target keeps a file offset in `value`, which becomes a label or a
// number only in render. Routine keeps the segment and offset words apart, since different pairs
// can name the same place and the exact pair must survive.
struct Operand {
  enum class Kind { Text, Target, Routine } kind = Kind::Text;
  std::string text;
  uint32_t value = 0;
  uint16_t seg = 0, off = 0;
};

// `size` counts the file bytes a statement stands for. It is 0 for "choose", whose entries carry
// the bytes, and `indent` is 1 for those entries only.
struct Statement {
  uint32_t offset = 0, size = 0;
  int indent = 0;
  std::string op;
  std::vector<Operand> operands;
};

Operand text(std::string s) { return Operand{Operand::Kind::Text, std::move(s)}; }
Operand target(uint32_t v) { return Operand{Operand::Kind::Target, {}, v}; }
Operand number(uint32_t v) { return text(std::to_string(v)); }

std::string hexByte(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

class Disassembler {
 public:
  explicit Disassembler(std::span<const uint8_t> file) : f_(file) {}

  ScriptDump run() {
    ScriptDump out;
    if (f_.size() < HEADER_BYTES) {
      out.error = "shorter than the 128-byte header";
      return out;
    }
    play::AnimHeader h = play::parseAnimHeader(f_);
    if (h.type != play::TYPE_SCRIPT) {
      out.error = "not a script file (type word is not \"BT\")";
      return out;
    }
    header_ = h;
    addDataRegions();
    // Twice: the first pass finds the routines and targets, which the second
    // keeps statements from running across.
    decodeAll();
    for (const Statement& s : statements_)
      for (const Operand& o : s.operands) {
        if (o.kind == Operand::Kind::Target) boundaries_.insert(o.value);
        if (o.kind == Operand::Kind::Routine) routines_.insert(uint32_t(o.seg) * 16 + o.off);
      }
    // Without this, two routines in a row would be taken as one, and the second would not be sure
    // to start a line that can carry its label.
    for (uint32_t r : routines_) boundaries_.insert(r);
    decodeAll();
    out.text = render();
    return out;
  }

 private:
  uint8_t at(uint32_t i) const { return f_[i]; }
  // Low byte first; the caller must have checked that i + 1 is still inside the file.
  uint16_t word(uint32_t i) const { return uint16_t(f_[i] | f_[i + 1] << 8); }

  // Clips the range to the body, so a header that points into itself or past the end of the file
  // adds less or nothing. Both ends become boundaries, which keeps an instruction before the range
  // from reaching into it.
  void addRegion(uint32_t start, uint32_t end) {
    start = std::max(start, HEADER_BYTES);
    end = std::min<uint32_t>(end, uint32_t(f_.size()));
    if (start >= end) return;
    data_.push_back({start, end});
    boundaries_.insert(start);
    boundaries_.insert(end);
  }

  // The header fields serve here as the offset of the first shape pair, the number of pairs and
  // the palette offset, 0 meaning no palette. With 4096 and 2 the pairs are 4096 to 6143 and 6144
  // to 8191, each its own region so that each starts a new line.
  void addDataRegions() {
    uint32_t first = header_.frames, count = header_.width;
    for (uint32_t i = 0; i < count; ++i) addRegion(first + i * PAIR_BYTES, first + (i + 1) * PAIR_BYTES);
    if (header_.height) addRegion(header_.height, header_.height + PALETTE_BYTES);
  }

  bool inData(uint32_t o) const {
    for (auto [s, e] : data_)
      if (o >= s && o < e) return true;
    // A routine's length is not stored, so it is taken to run up to the next boundary. During the
    // first pass routines_ is empty and routine code is still tried as instructions.
    for (uint32_t r : routines_)
      if (o >= r && o < nextBoundary(r)) return true;
    return false;
  }

  // Strictly after `o`, so a statement that starts on a boundary still has room; the file size
  // stands in when no boundary follows.
  uint32_t nextBoundary(uint32_t o) const {
    auto it = boundaries_.upper_bound(o);
    return it == boundaries_.end() ? uint32_t(f_.size()) : std::min<uint32_t>(*it, uint32_t(f_.size()));
  }

  // The zero-terminated name at `o`, ending before `limit`; empty when none.
  bool name(uint32_t o, uint32_t limit, std::string& out, uint32_t& next) const {
    out.clear();
    for (uint32_t i = o; i < limit; ++i) {
      if (at(i) == 0) {
        next = i + 1;
        return !out.empty();
      }
      out.push_back(char(at(i)));
    }
    return false;
  }

  // A well-formed instruction at `o` that ends by `limit`; false otherwise.
  bool instruction(uint32_t o, uint32_t limit, Statement& s) const {
    uint32_t left = limit - o;
    uint8_t code = at(o);
    s.offset = o;
    // Claims the bytes only if they fit before the limit. Operands are read after it succeeds,
    // while cases that must look at the second byte first test `left` themselves.
    auto fixed = [&](uint32_t size, std::string op) {
      if (left < size) return false;
      s.size = size;
      s.op = std::move(op);
      return true;
    };
    switch (code) {
      case 0x01: {
        std::string n;
        uint32_t next;
        if (!name(o + 1, limit, n, next)) return false;
        s.size = next - o;
        s.op = "play";
        s.operands = {text(script_source::quote(n))};
        return true;
      }
      case 0x03:
      case 0xFC:
        if (!fixed(2, code == 0x03 ? "speed" : "loops")) return false;
        s.operands = {number(at(o + 1))};
        return true;
      case 0xF5:
      case 0xF6:
        // The text form has no place for this second byte, so a value other than zero would be
        // lost. Such an instruction is refused here and ends up as bytes.
        if (left < 2 || at(o + 1) != 0) return false;
        return fixed(2, code == 0xF5 ? "remap" : "fade");
      case 0xF7:
        if (left < 4 || at(o + 1) != 0 || !fixed(4, "pointer")) return false;
        s.operands = {target(word(o + 2))};
        return true;
      case 0xF9:
        if (left < 10 || at(o + 1) != 0 || !fixed(10, "area")) return false;
        for (int i = 0; i < 4; ++i) s.operands.push_back(number(word(o + 2 + 2 * i)));
        return true;
      case 0xFA:
        if (!fixed(3, "jump")) return false;
        s.operands = {target(word(o + 1))};
        return true;
      case 0xFB: {
        std::string n;
        uint32_t next;
        // After the name's zero come four more bytes, the offset word and then the segment word. A
        // one-letter name thus makes 1 + 2 + 4 = 7 bytes.
        if (!name(o + 1, limit, n, next) || limit - next < 4) return false;
        s.size = next + 4 - o;
        s.op = "routine";
        Operand r;
        r.kind = Operand::Kind::Routine;
        r.off = word(next);
        r.seg = word(next + 2);
        s.operands = {text(script_source::quote(n)), r};
        return true;
      }
      case 0xFD: return fixed(1, "clear");
      case 0xFE: return fixed(1, "end");
      default: return false;
    }
  }

  // A choice list at `o`: its statements, or none when it is not well formed.
  bool choiceList(uint32_t o, uint32_t limit, std::vector<Statement>& out) const {
    // Collected apart from `out`, so a list that breaks off halfway leaves nothing behind.
    std::vector<Statement> list;
    // Shares its offset with the first entry, so a label for the list is printed above "choose"
    // and not inside it.
    Statement head;
    head.offset = o;
    head.op = "choose";
    list.push_back(head);
    uint32_t i = o;
    // The end word is tested only after an entry, so a list has at least one.
    do {
      Statement e;
      e.offset = i;
      e.indent = 1;
      if (i < limit && at(i) == 0x02 && limit - i >= 4) {
        e.size = 4;
        e.op = "key";
        e.operands = {text(script_source::keyText(at(i + 1))), target(word(i + 2))};
      } else if (i < limit && at(i) == 0xF8 && limit - i >= 14 && at(i + 1) == 0) {
        e.size = 14;
        e.op = "region";
        for (int k = 0; k < 4; ++k) e.operands.push_back(number(word(i + 2 + 2 * k)));
        e.operands.push_back(target(word(i + 10)));
        e.operands.push_back(target(word(i + 12)));
      } else {
        return false;
      }
      list.push_back(e);
      i += e.size;
      // An entry is accepted only if it fits, so `i` cannot have passed `limit` and the
      // subtraction cannot wrap. Two bytes must remain for the word read next.
      if (limit - i < 2) return false;
    } while (word(i) != 0xFFFF);
    Statement done;
    done.offset = i;
    done.size = 2;
    done.op = "done";
    list.push_back(done);
    out.insert(out.end(), list.begin(), list.end());
    return true;
  }

  void decodeAll() {
    statements_.clear();
    uint32_t o = HEADER_BYTES;
    Statement pending;  // bytes gathered for one line
    auto flush = [&] {
      if (pending.size) statements_.push_back(pending);
      pending = Statement{};
    };
    while (o < f_.size()) {
      uint32_t limit = nextBoundary(o);
      // Bytes gathered so far end here, so that the boundary begins a line of its own and can be
      // labelled.
      if (boundaries_.count(o)) flush();
      if (!inData(o)) {
        Statement s;
        std::vector<Statement> list;
        // A list with a boundary inside, such as a jump to its second entry, fails here in the
        // second pass. Its first bytes are then decoded singly or shown as bytes up to that
        // boundary.
        if ((at(o) == 0x02 || at(o) == 0xF8) && choiceList(o, limit, list)) {
          flush();
          statements_.insert(statements_.end(), list.begin(), list.end());
          o = list.back().offset + list.back().size;
          continue;
        }
        if (instruction(o, limit, s)) {
          flush();
          statements_.push_back(s);
          o += s.size;
          continue;
        }
      }
      if (pending.size == 0) {
        pending.offset = o;
        pending.op = "bytes";
      }
      // Advances by one byte only, so decoding is tried again at the next offset and picks up at
      // the first instruction that fits.
      pending.operands.push_back(text(hexByte(at(o))));
      ++pending.size;
      ++o;
      if (pending.size == BYTES_PER_LINE) flush();
    }
    flush();
  }

  std::string label(uint32_t o) const {
    char buf[16];
    // Four digits are a minimum: offset 292 gives L0124, and offsets above FFFF simply get longer,
    // so no two labels clash.
    std::snprintf(buf, sizeof buf, "L%04X", o);
    return buf;
  }

  std::string render() const {
    // Offsets that can carry a label. A target elsewhere, say in the middle of an instruction, is
    // printed as a number.
    std::set<uint32_t> starts;
    for (const Statement& s : statements_)
      if (s.op != "done" && s.indent == 0) starts.insert(s.offset);
    std::set<uint32_t> labelled;
    for (const Statement& s : statements_)
      for (const Operand& o : s.operands) {
        if (o.kind == Operand::Kind::Target && starts.count(o.value)) labelled.insert(o.value);
        // A label stands for offset = label % 16 and segment = label / 16. The pair 18:4 is 292
        // and splits that way, so it may become a label; 17:20 is also 292 but must stay as
        // numbers to give the same words back.
        uint32_t r = uint32_t(o.seg) * 16 + o.off;
        if (o.kind == Operand::Kind::Routine && o.off == r % 16 && starts.count(r)) labelled.insert(r);
      }
    auto ref = [&](uint32_t v) { return labelled.count(v) ? label(v) : std::to_string(v); };

    std::string out = "# script dumped by flick script dump\n";
    out += "header images " + ref(header_.frames) + " " + std::to_string(header_.width) + " palette " +
           ref(header_.height) + "\n";
    play::AnimHeader made;  // what the assembler writes from the header statement
    made.frames = header_.frames;
    made.width = header_.width;
    made.height = header_.height;
    made.file_size = uint32_t(f_.size());
    made.type = play::TYPE_SCRIPT;
    auto canonical = play::serialiseAnimHeader(made);
    // Prints only the header bytes that the header statement would not reproduce. Differences at
    // 40, 41 and 50 give two lines, one at 40 with two bytes and one at 50.
    for (uint32_t i = 0; i < HEADER_BYTES;) {
      if (canonical[i] == f_[i]) {
        ++i;
        continue;
      }
      std::string line = "headerbytes " + std::to_string(i);
      for (uint32_t n = 0; i < HEADER_BYTES && canonical[i] != f_[i] && n < BYTES_PER_LINE; ++i, ++n)
        line += " " + hexByte(f_[i]);
      out += line + "\n";
    }
    for (const Statement& s : statements_) {
      if (s.indent == 0 && labelled.count(s.offset) && s.op != "done") out += label(s.offset) + ":\n";
      std::string line(size_t(2 * s.indent), ' ');
      line += s.op;
      for (const Operand& o : s.operands) {
        line += " ";
        switch (o.kind) {
          case Operand::Kind::Text: line += o.text; break;
          case Operand::Kind::Target: line += ref(o.value); break;
          case Operand::Kind::Routine: {
            uint32_t r = uint32_t(o.seg) * 16 + o.off;
            line += (o.off == r % 16 && labelled.count(r)) ? label(r)
                                                           : std::to_string(o.seg) + ":" + std::to_string(o.off);
            break;
          }
        }
      }
      out += line + "\n";
    }
    return out;
  }

  std::span<const uint8_t> f_;
  play::AnimHeader header_;
  std::vector<std::pair<uint32_t, uint32_t>> data_;
  std::set<uint32_t> boundaries_, routines_;
  std::vector<Statement> statements_;
};

}  // namespace

ScriptDump disassembleScript(std::span<const uint8_t> file) { return Disassembler(file).run(); }

}  // namespace tools
