#pragma once
// How the processor's flags register and shifter answer, which is all the
// programs look at to tell processors apart.
#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

enum class CpuType { I8086, I80186, I80286, I80386 };

std::optional<CpuType> parseCpuType(std::string_view name);

class CpuFlags {
 public:
  explicit CpuFlags(CpuType type) : type_(type) { write(0x0202); }
  CpuType type() const { return type_; }

  // PUSH value; POPF: the bits the processor cannot hold are forced.
  void write(uint16_t value);
  // PUSHF; POP.
  uint16_t read() const { return value_; }
  // SHL of a 16-bit value by CL: the 80186 and later use only the low five bits of the count.
  uint16_t shiftLeft(uint16_t value, uint8_t count) const;

  bool interruptsEnabled() const { return (value_ & IF) != 0; }
  void setInterrupts(bool on) { write(on ? uint16_t(value_ | IF) : uint16_t(value_ & ~IF)); }

  static constexpr uint16_t IF = 0x0200;

 private:
  CpuType type_;
  uint16_t value_ = 0x0202;
};

}  // namespace machine
