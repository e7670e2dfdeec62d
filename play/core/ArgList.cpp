#include "play/core/ArgList.h"

#include <string>
#include <vector>

#include "machine/Machine.h"
#include "play/core/Memory.h"

namespace play {

namespace {

bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }
// What may stand inside an entry: "!" to "~" except the comma.
bool isWordChar(uint8_t c) { return c >= 0x21 && c <= 0x7E && c != ','; }

// The program's path from the environment: after the empty string ending the
// name=value strings, and the count word after it.
std::string programPath(Player& p) {
  if ((p.machine.dos.version() & 0xFF) < 3) return "C";
  machine::Memory& mem = p.machine.memory;
  uint32_t env = machine::linearOf(p.machine.memory.read16(machine::linearOf(p.process.psp, 0x2C)), 0);
  constexpr uint32_t ENV_LIMIT = 0x8000;
  uint32_t i = 0;
  while (i < ENV_LIMIT && mem.read8(env + i) != 0) {
    while (i < ENV_LIMIT && mem.read8(env + i) != 0) ++i;
    ++i;
  }
  i += 1 + 2;
  std::string path;
  for (; i < ENV_LIMIT && mem.read8(env + i) != 0; ++i) path += char(mem.read8(env + i));
  return path;
}

// The entries of the command tail, split by the program's rules.
std::vector<std::string> splitTail(Player& p) {
  machine::Memory& mem = p.machine.memory;
  uint32_t tail = machine::linearOf(p.process.psp, 0x81);
  std::vector<std::string> entries;
  uint32_t i = 0;
  constexpr uint32_t TAIL_LIMIT = 0x7F;  // the prefix holds no more; CR is always there
  for (;;) {
    while (i < TAIL_LIMIT && isBlank(mem.read8(tail + i))) ++i;
    if (i >= TAIL_LIMIT || mem.read8(tail + i) == '\r') break;
    std::string entry;
    uint8_t c;
    while (i < TAIL_LIMIT && isWordChar(c = mem.read8(tail + i))) {
      entry += char(c);
      ++i;
    }
    entries.push_back(std::move(entry));
    if (i >= TAIL_LIMIT || mem.read8(tail + i) == '\r') break;
    ++i;  // the ending character is dropped
  }
  return entries;
}

}  // namespace

void BuildArgList(Player& p) {
  p.state.ArgCount = 0;
  std::vector<std::string> entries = splitTail(p);
  entries.insert(entries.begin(), programPath(p));

  size_t bytes = 0;
  for (const auto& e : entries) bytes += e.size() + 1;
  size_t tableAt = (bytes + 1) & ~size_t(1);
  size_t needed = tableAt + 2 * entries.size();
  if (needed > MEM_ALLOC_LIMIT) return;

  MemBlock block;
  if (!MemAlloc(p, std::max<size_t>(ARG_BLOCK_SIZE, needed), block)) return;
  machine::Memory& mem = p.machine.memory;
  uint32_t base = block.at.linear();
  uint16_t fill = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    mem.write16(uint32_t(base + tableAt + 2 * k), fill);
    for (char c : entries[k]) mem.write8(base + fill++, uint8_t(c));
    mem.write8(base + fill++, 0);
  }
  p.state.ArgBlock = block.at.seg;
  p.state.ArgCount = uint16_t(entries.size());
  p.state.ArgTableOffset = uint16_t(tableAt);
}

const char* Arg(Player& p, uint16_t index) {
  uint32_t base = machine::linearOf(p.state.ArgBlock, 0);
  uint16_t offset = p.machine.memory.read16(base + p.state.ArgTableOffset + 2u * index);
  return reinterpret_cast<const char*>(p.machine.memory.span(base + offset, 1).data());
}

}  // namespace play
