#pragma once
// The processor registers a BIOS or DOS service takes and gives, for services
// called from C++ in the register form the programs use.
#include <cstdint>

namespace machine {

struct Registers {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0, SI = 0, DI = 0, BP = 0, DS = 0, ES = 0;
  bool carry = false;
  bool zero = false;  // the zero flag, for the few services that answer in it

  uint8_t AL() const { return uint8_t(AX); }
  uint8_t AH() const { return uint8_t(AX >> 8); }
  uint8_t BL() const { return uint8_t(BX); }
  uint8_t BH() const { return uint8_t(BX >> 8); }
  uint8_t CL() const { return uint8_t(CX); }
  uint8_t CH() const { return uint8_t(CX >> 8); }
  uint8_t DL() const { return uint8_t(DX); }
  uint8_t DH() const { return uint8_t(DX >> 8); }

  void setAL(uint8_t v) { AX = setLow(AX, v); }
  void setAH(uint8_t v) { AX = setHigh(AX, v); }
  void setBL(uint8_t v) { BX = setLow(BX, v); }
  void setBH(uint8_t v) { BX = setHigh(BX, v); }
  void setCL(uint8_t v) { CX = setLow(CX, v); }
  void setCH(uint8_t v) { CX = setHigh(CX, v); }
  void setDL(uint8_t v) { DX = setLow(DX, v); }
  void setDH(uint8_t v) { DX = setHigh(DX, v); }

 private:
  static uint16_t setLow(uint16_t r, uint8_t v) { return uint16_t((r & 0xFF00) | v); }
  static uint16_t setHigh(uint16_t r, uint8_t v) { return uint16_t((r & 0x00FF) | (v << 8)); }
};

}  // namespace machine
