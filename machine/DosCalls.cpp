// INT 21h in register form: what a routine run by the x86 runner may ask of
// DOS. Each function takes and gives DOS's registers; failure is the carry
// flag with the error code in AX.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine/Dos.h"
#include "machine/Machine.h"

namespace machine {

namespace {

// A name with no NUL ends after this many characters, so a stray pointer can't make the scan run
// through the whole segment.
constexpr uint16_t MOST_NAME = 128;

// The offset is cut to 16 bits at each step, so a name that starts at offset FFFFh goes on at
// offset 0 of the same segment.
std::string stringAt(const Memory& memory, Seg seg, uint16_t off) {
  std::string s;
  for (uint16_t i = 0; i < MOST_NAME; ++i) {
    char c = char(memory.read8(linearOf(seg, uint16_t(off + i))));
    if (c == '\0') break;
    s.push_back(c);
  }
  return s;
}

// For calls that give a value in AX. Calls with nothing to return clear the carry flag themselves
// and leave AX as the program had it.
void succeed(Registers& r, uint16_t ax) {
  r.carry = false;
  r.AX = ax;
}

void failWith(Registers& r, uint16_t code) {
  r.carry = true;
  r.AX = code;
}

// On failure the registers already hold the error when this returns false, so the caller just
// leaves its case.
template <class T>
bool judged(Registers& r, const DosResult<T>& result) {
  if (result.ok()) return true;
  failWith(r, result.error);
  return false;
}

// The bytes at a far address, the offset wrapping inside its segment (and
// the address at 1 MiB): a piece at a time between the wraps.
std::vector<uint8_t> bytesAt(const Memory& memory, Seg seg, uint16_t off, uint16_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t done = 0; done < count;) {
    auto at = uint16_t(off + done);
    uint32_t lin = linearOf(seg, at) & Memory::MASK;
    // For offset FFF0h and a count of 20h the first piece is 10h bytes, up to the end of the
    // segment, and the second takes the other 10h from offset 0.
    uint32_t n = std::min({count - done, 0x10000u - at, Memory::SIZE - lin});
    std::memcpy(bytes.data() + done, memory.span(lin, n).data(), n);
    done += n;
  }
  return bytes;
}

}  // namespace

// Dispatches on AH. A pending break is looked at before any function runs. Functions that cannot
// fail leave the carry flag as it was; the file and memory calls set or clear it.
void Dos::call(Registers& r) {
  m_.checkBreak();
  Memory& memory = m_.memory;
  DosFiles& files = m_.files;
  switch (r.AH()) {
    case 0x02: {
      uint8_t c = r.DL();
      m_.host.writeOutput(OutputStream::Stdout, std::span<const uint8_t>(&c, 1));
      r.setAL(c);
      break;
    }
    case 0x06: {
      if (r.DL() != 0xFF) {
        uint8_t c = r.DL();
        m_.host.writeOutput(OutputStream::Stdout, std::span<const uint8_t>(&c, 1));
        break;
      }
      uint8_t c = 0;
      // The zero flag tells "no key" from the 0 that opens an extended key: both give AL = 0, but
      // the flag is clear for the key.
      r.zero = !pollCharacter(c);
      r.setAL(r.zero ? 0 : c);
      break;
    }
    case 0x07:
    case 0x08: r.setAL(readCharacter()); break;
    case 0x09: printString(FarPtr{r.DX, r.DS}); break;
    case 0x19: r.setAL(currentDrive()); break;
    case 0x25: setVector(r.AL(), FarPtr{r.DX, r.DS}); break;
    case 0x2A: {
      DosDate d = date();
      r.CX = d.year;
      r.setDH(d.month);
      r.setDL(d.day);
      r.setAL(d.weekday);
      break;
    }
    case 0x30: r.AX = version(); break;
    case 0x35: {
      FarPtr v = vector(r.AL());
      r.ES = v.seg;
      r.BX = v.off;
      break;
    }
    case 0x3C: {
      auto made = files.create(stringAt(memory, r.DS, r.DX), r.CX);
      if (judged(r, made)) succeed(r, made.value);
      break;
    }
    case 0x3D: {
      auto opened = files.open(stringAt(memory, r.DS, r.DX), r.AL());
      if (judged(r, opened)) succeed(r, opened.value);
      break;
    }
    case 0x3E: {
      uint16_t error = files.close(r.BX);
      if (error) failWith(r, error);
      else r.carry = false;
      break;
    }
    case 0x3F: {
      // The data goes through a buffer of its own, so a failed read leaves the program's memory
      // untouched, and a short one changes just the bytes that arrived.
      std::vector<uint8_t> bytes(r.CX);
      auto read = files.read(r.BX, bytes);
      if (!judged(r, read)) break;
      for (uint16_t i = 0; i < read.value; ++i) memory.write8(linearOf(r.DS, uint16_t(r.DX + i)), bytes[i]);
      succeed(r, read.value);
      break;
    }
    case 0x40: {
      // CX = 0 gives an empty vector, which DosFiles::write takes as a request to cut the file at
      // its position.
      auto written = files.write(r.BX, bytesAt(memory, r.DS, r.DX, r.CX));
      if (judged(r, written)) succeed(r, written.value);
      break;
    }
    case 0x41: {
      uint16_t error = files.remove(stringAt(memory, r.DS, r.DX));
      if (error) failWith(r, error);
      else r.carry = false;
      break;
    }
    case 0x42: {
      // CX is the high half and DX the low: FFFFh and FFF0h make -16.
      auto moved = files.seek(r.BX, int32_t(uint32_t(r.CX) << 16 | r.DX), r.AL());
      if (!judged(r, moved)) break;
      succeed(r, uint16_t(moved.value));
      // The new position returns in DX:AX, so 12345h gives DX = 1 and AX = 2345h.
      r.DX = uint16_t(moved.value >> 16);
      break;
    }
    case 0x48: {
      // The block is owned by the current process's prefix. On failure BX tells the program the
      // largest size it could have asked for.
      auto a = m_.dosMemory.allocate(r.BX, m_.process_.psp);
      if (a.error) {
        failWith(r, a.error);
        r.BX = a.largest;
      } else {
        succeed(r, a.segment);
      }
      break;
    }
    case 0x49: {
      uint16_t error = m_.dosMemory.free(r.ES);
      if (error) failWith(r, error);
      else r.carry = false;
      break;
    }
    case 0x4A: {
      auto a = m_.dosMemory.resize(r.ES, r.BX);
      if (a.error) {
        failWith(r, a.error);
        r.BX = a.largest;
      } else {
        r.carry = false;
      }
      break;
    }
    // Leaves by an exception, so control never reaches the default case below.
    case 0x4C: terminate(r.AL());
    default: failWith(r, DOS_INVALID_FUNCTION); break;
  }
}

}  // namespace machine
