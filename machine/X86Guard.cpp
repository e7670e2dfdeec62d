/*
 * Decodes just enough of one instruction to predict a divide error or an over-long prefix run,
 * without executing it or changing any register. HostileInstruction applies the prefixes, picks
 * out AAM, DIV and IDIV, and fetches the divisor from a register or, through operandAddress, from
 * memory. It then works out the quotient in wide arithmetic and tests it against the destination's
 * range. Decoder's position carries through all of this, so bytes must be taken in encoding order.
 */
#include "machine/X86Guard.h"

namespace machine {

namespace {

constexpr uint8_t FAULT_DIVIDE = 0, FAULT_GENERAL_PROTECTION = 13;
constexpr unsigned MOST_PREFIXES = 14;
// Indexes GuardRegisters::segBase, so the order must stay that of the array.
enum Seg { ES, CS, SS, DS, FS, GS };

bool isPrefix(uint8_t b) {
  switch (b) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65: case 0x66: case 0x67:
    case 0xF0: case 0xF2: case 0xF3: return true;
    default: return false;
  }
}

uint32_t reg32(const GuardRegisters& r, unsigned n) {
  // Machine code numbers the registers in this order, which differs from the field order of
  // GuardRegisters.
  const uint32_t all[8] = {r.eax, r.ecx, r.edx, r.ebx, r.esp, r.ebp, r.esi, r.edi};
  return all[n & 7];
}

struct Decoder {
  const uint8_t (&code)[GUARD_CODE_BYTES];
  unsigned at;
  uint32_t take(unsigned bytes) {
    uint32_t v = 0;
    // Little-endian; past the end of `code` bytes read as 0, so a long prefix run cannot cause a
    // read out of bounds.
    for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(at < GUARD_CODE_BYTES ? code[at++] : 0) << (8 * i);
    return v;
  }
};

// The linear address of a memory operand given by `modrm` (mod != 3).
uint32_t operandAddress(Decoder& d, uint8_t modrm, bool addr32, int overrideSeg, const GuardRegisters& r) {
  unsigned mod = modrm >> 6, rm = modrm & 7;
  int seg = DS;
  uint32_t offset = 0;
  if (!addr32) {
    const uint16_t bx = uint16_t(r.ebx), bp = uint16_t(r.ebp), si = uint16_t(r.esi), di = uint16_t(r.edi);
    const uint16_t bases[8] = {uint16_t(bx + si), uint16_t(bx + di), uint16_t(bp + si), uint16_t(bp + di), si, di, bp, bx};
    // This encoding is a bare displacement in DS; BP as a base needs mod 1 or 2.
    if (mod == 0 && rm == 6) {
      offset = d.take(2);
    } else {
      offset = bases[rm];
      if (rm == 2 || rm == 3 || rm == 6) seg = SS;
      if (mod == 1) offset += uint32_t(int32_t(int8_t(d.take(1))));
      if (mod == 2) offset += d.take(2);
    }
    // Offsets wrap within 64 KB: BX = FFFFh with a displacement of 2 gives 0001h.
    offset &= 0xFFFF;
  } else {
    if (rm == 4) {
      uint8_t sib = uint8_t(d.take(1));
      unsigned scale = sib >> 6, index = (sib >> 3) & 7, base = sib & 7;
      // No base register here: the 32-bit displacement replaces EBP, and DS stays the default
      // segment.
      if (base == 5 && mod == 0) {
        offset = d.take(4);
      } else {
        offset = reg32(r, base);
        if (base == 4 || base == 5) seg = SS;
      }
      // Index 4 means no index; ESP cannot be scaled.
      if (index != 4) offset += reg32(r, index) << scale;
    } else if (mod == 0 && rm == 5) {
      offset = d.take(4);
    } else {
      offset = reg32(r, rm);
      if (rm == 5) seg = SS;
    }
    if (mod == 1) offset += uint32_t(int32_t(int8_t(d.take(1))));
    if (mod == 2) offset += d.take(4);
  }
  if (overrideSeg >= 0) seg = overrideSeg;
  return r.segBase[seg] + offset;
}

}  // namespace

std::optional<uint8_t> HostileInstruction(const uint8_t (&code)[GUARD_CODE_BYTES], const GuardRegisters& regs,
                                          const std::function<uint8_t(uint32_t)>& readData) {
  unsigned prefixes = 0;
  bool data32 = false, addr32 = false;
  int overrideSeg = -1;
  while (prefixes < GUARD_CODE_BYTES && isPrefix(code[prefixes])) {
    switch (code[prefixes]) {
      case 0x26: overrideSeg = ES; break;
      case 0x2E: overrideSeg = CS; break;
      case 0x36: overrideSeg = SS; break;
      case 0x3E: overrideSeg = DS; break;
      case 0x64: overrideSeg = FS; break;
      case 0x65: overrideSeg = GS; break;
      case 0x66: data32 = !data32; break;
      case 0x67: addr32 = !addr32; break;
      default: break;
    }
    ++prefixes;
  }
  if (prefixes > MOST_PREFIXES) return FAULT_GENERAL_PROTECTION;
  Decoder d{code, prefixes};
  uint8_t op = uint8_t(d.take(1));
  if (op == 0xD4) return d.take(1) == 0 ? std::optional<uint8_t>(FAULT_DIVIDE) : std::nullopt;
  if (op != 0xF6 && op != 0xF7) return std::nullopt;
  uint8_t modrm = uint8_t(d.take(1));
  unsigned kind = (modrm >> 3) & 7;
  if (kind != 6 && kind != 7) return std::nullopt;  // DIV and IDIV only
  unsigned width = op == 0xF6 ? 1 : data32 ? 4 : 2;
  uint32_t divisor = 0;
  if ((modrm >> 6) == 3) {
    unsigned n = modrm & 7;
    // Byte registers 4 to 7 are AH, CH, DH and BH, the second byte of registers 0 to 3: n = 4
    // takes bits 8-15 of EAX.
    divisor = width == 1 ? (reg32(regs, n & 3) >> (n >= 4 ? 8 : 0)) & 0xFF : reg32(regs, n);
  } else {
    uint32_t lin = operandAddress(d, modrm, addr32, overrideSeg, regs);
    for (unsigned i = 0; i < width; ++i) divisor |= uint32_t(readData(lin + i)) << (8 * i);
  }
  // Width 4 is a case apart because shifting a 32-bit 1 by 32 is undefined.
  uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
  divisor &= mask;
  // Must come before the divisions below, which would otherwise divide by zero on the host.
  if (divisor == 0) return FAULT_DIVIDE;
  // The dividend is twice the divisor's width: AX, DX:AX or EDX:EAX.
  unsigned bits = 8 * width;
  unsigned __int128 dividend = width == 1   ? uint16_t(regs.eax)
                               : width == 2 ? (uint32_t(uint16_t(regs.edx)) << 16 | uint16_t(regs.eax))
                                            : (uint64_t(regs.edx) << 32 | regs.eax);
  bool fits;
  if (kind == 6) {
    // For a byte divisor of 10h, AX = 0FF0h gives FFh and fits; AX = 1000h gives 100h and faults.
    fits = dividend / divisor <= mask;
  } else {
    // Sign-extend both from their widths, divide in 128 bits (no overflow there).
    __int128 n = __int128(dividend << (128 - 2 * bits)) >> (128 - 2 * bits);
    __int128 dv = __int128((unsigned __int128)divisor << (128 - bits)) >> (128 - bits);
    __int128 q = n / dv;
    // The signed range is lopsided: for bytes -128 fits and 128 does not, so AX = 8000h by FFh
    // (-32768 by -1, quotient 32768) faults.
    __int128 limit = __int128(1) << (bits - 1);
    fits = q >= -limit && q < limit;
  }
  return fits ? std::nullopt : std::optional<uint8_t>(FAULT_DIVIDE);
}

}  // namespace machine
