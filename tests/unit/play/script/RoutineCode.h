#pragma once
// Hand-assembled x86 for script routines in tests: the few instructions a
// routine needs to call the player's services and show what it got, with
// its data in its own code segment (CS: overrides), so a service that
// changes DS or ES does not lose it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/lib/ScriptSource.h"

namespace testing_support {

class RoutineCode {
 public:
  // Where the routine keeps ServiceEntry's far address, and a scratch word.
  static constexpr uint16_t ENTRY = 0x01F0, SAVED = 0x01F4, NAME = 0x01F6, DATA = 0x0200;

  RoutineCode& raw(std::initializer_list<uint8_t> bytes) {
    code_.insert(code_.end(), bytes);
    return *this;
  }
  // Keeps SI, ES and BP (handed back at the end), ServiceEntry's address
  // and where the routine's name is (BX, in the player's data).
  RoutineCode& prologue() {
    raw({0x06, 0x56, 0x55});                                          // push es; push si; push bp
    storeBx(NAME);
    raw({0x2E, 0x89, 0x0E, lo(ENTRY), hi(ENTRY)});                     // mov cs:[ENTRY], cx
    return raw({0x2E, 0x89, 0x16, lo(ENTRY + 2), hi(ENTRY + 2)});     // mov cs:[ENTRY+2], dx
  }
  RoutineCode& epilogue() { return raw({0x5D, 0x5E, 0x07, 0xCB}); }  // pop bp; pop si; pop es; retf
  RoutineCode& mov(uint8_t reg, uint16_t v) { return raw({uint8_t(0xB8 + reg), lo(v), hi(v)}); }
  // DS (or ES) := CS.
  RoutineCode& dsFromCs() { return raw({0x0E, 0x1F}); }
  RoutineCode& esFromCs() { return raw({0x0E, 0x07}); }
  // SI := the routine's name in the player's data (DS:SI once DS is the player's).
  RoutineCode& nameToSi() { return raw({0x2E, 0x8B, 0x36, lo(NAME), hi(NAME)}); }
  // The service call: DS := the player's data segment (SS), the far return
  // address, the AX word, a jump to ServiceEntry.
  RoutineCode& service(uint16_t number, uint16_t axValue) {
    raw({0x16, 0x1F});  // push ss; pop ds
    uint16_t back = uint16_t(code_.size() + 15);
    raw({0x0E, 0x68, lo(back), hi(back), 0x68, lo(axValue), hi(axValue)});
    mov(AX, number);
    return raw({0x2E, 0xFF, 0x2E, lo(ENTRY), hi(ENTRY)});
  }
  // Writes "Y" when carry is clear, "N" when set (DOS function 02h).
  RoutineCode& report() { return raw({0xB2, 'Y', 0x73, 0x02, 0xB2, 'N', 0xB4, 0x02, 0xCD, 0x21}); }
  // Writes one character.
  RoutineCode& say(char c) { return raw({0xB2, uint8_t(c), 0xB4, 0x02, 0xCD, 0x21}); }
  RoutineCode& storeBx(uint16_t at) { return raw({0x2E, 0x89, 0x1E, lo(at), hi(at)}); }
  RoutineCode& loadBx(uint16_t at) { return raw({0x2E, 0x8B, 0x1E, lo(at), hi(at)}); }
  RoutineCode& storeEs(uint16_t at) { return raw({0x2E, 0x8C, 0x06, lo(at), hi(at)}); }
  RoutineCode& loadEs(uint16_t at) { return raw({0x2E, 0x8E, 0x06, lo(at), hi(at)}); }
  // The player's CurrentFile := BX and FileBlockCount := AX (its state is at SS:0).
  RoutineCode& setCurrentFile() { return raw({0x36, 0x89, 0x1E, 0x00, 0x00, 0x36, 0xA3, 0x02, 0x00}); }
  // A zero-terminated text at DATA + `at` (after the code).
  RoutineCode& text(uint16_t at, const std::string& s) {
    texts_.push_back({at, s});
    return *this;
  }

  // The routine's bytes, DATA and more long, as a script's "bytes" lines.
  std::string listing() const {
    std::vector<uint8_t> all(DATA + 0x100, 0);
    std::copy(code_.begin(), code_.end(), all.begin());
    for (const auto& [at, s] : texts_) std::copy(s.begin(), s.end(), all.begin() + DATA + at);
    return tools::script_source::bytesLines(all);
  }

  static constexpr uint8_t AX = 0, CX = 1, DX = 2, BX = 3, SI = 6, DI = 7;

 private:
  static uint8_t lo(unsigned v) { return uint8_t(v); }
  static uint8_t hi(unsigned v) { return uint8_t(v >> 8); }
  std::vector<uint8_t> code_;
  std::vector<std::pair<uint16_t, std::string>> texts_;
};

}  // namespace testing_support
