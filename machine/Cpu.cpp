#include "machine/Cpu.h"

namespace machine {

std::optional<CpuType> parseCpuType(std::string_view name) {
  if (name == "8086") return CpuType::I8086;
  if (name == "80186") return CpuType::I80186;
  if (name == "80286") return CpuType::I80286;
  if (name == "80386") return CpuType::I80386;
  return std::nullopt;
}

void CpuFlags::write(uint16_t value) {
  value |= 0x0002;  // bit 1 always reads 1
  value &= ~uint16_t(0x0028);
  switch (type_) {
    case CpuType::I8086:
    case CpuType::I80186: value |= 0xF000; break;               // bits 12-15 cannot be cleared
    case CpuType::I80286: value &= 0x0FFF; break;               // in real mode bits 12-15 cannot be set
    case CpuType::I80386: value &= 0x7FFF; break;               // IOPL and NT hold; bit 15 is 0
  }
  value_ = value;
}

uint16_t CpuFlags::shiftLeft(uint16_t value, uint8_t count) const {
  unsigned n = (type_ == CpuType::I8086) ? count : (count & 31u);
  return n >= 16 ? 0 : uint16_t(value << n);
}

}  // namespace machine
