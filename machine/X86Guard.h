#pragma once
// The check before every instruction of a routine: the few sequences on
// which the emulation library would crash its host are answered with the
// fault a real processor raises for them.
//   - 15 or more prefixes in a row: the instruction is too long (#GP);
//   - AAM with an immediate of 0 (#DE);
//   - DIV and IDIV whose quotient does not fit (the most negative dividend
//     by -1 among them) and any division by 0 (#DE); the library would
//     otherwise crash on some and loop on the rest.
#include <cstdint>
#include <functional>
#include <optional>

namespace machine {

struct GuardRegisters {
  uint32_t eax, ebx, ecx, edx, esp, ebp, esi, edi;
  uint32_t segBase[6];  // ES, CS, SS, DS, FS, GS as the library numbers them
};

inline constexpr unsigned GUARD_CODE_BYTES = 16;

// Whether an instruction starting with this byte can be one of them: a
// prefix, AAM, or the group holding DIV and IDIV. Most are not, and need no
// further look.
inline bool MayBeHostile(uint8_t first) {
  switch (first) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65: case 0x66: case 0x67:
    case 0xF0: case 0xF2: case 0xF3: case 0xD4: case 0xF6: case 0xF7: return true;
    default: return false;
  }
}

// `code` holds the bytes from CS:IP on; `readData` reads a byte of memory at
// a linear address (for a divisor in memory). The fault number, or none.
std::optional<uint8_t> HostileInstruction(const uint8_t (&code)[GUARD_CODE_BYTES], const GuardRegisters& regs,
                                          const std::function<uint8_t(uint32_t)>& readData);

}  // namespace machine
