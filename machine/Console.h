#pragma once
// DOS's console device: where standard output, 02h, 06h and 09h write. Either
// it passes the bytes straight to the host (a program that draws its own
// screen, or none), or it shows them on the text screen at the cursor as
// DOS's console driver does through the BIOS teletype.
#include <cstdint>
#include <span>
#include <string>

#include "machine/Host.h"

namespace machine {

class Machine;

class Console {
 public:
  Console(Machine& machine, bool onScreen);

  bool onScreen() const { return onScreen_; }
  void write(OutputStream stream, std::span<const uint8_t> bytes);
  void writeCharacter(uint8_t ch) { write(OutputStream::Stdout, std::span<const uint8_t>(&ch, 1)); }

  // The program drew through the BIOS (a mode set, a character write) or
  // took a key: what it wrote to the console before belonged to the screen
  // the user saw.
  void startLastWords() { afterDrawing_.clear(); }
  // On screen: what the program wrote to standard output since then, as it
  // wrote it: its closing lines, which stay on the caller's screen when the
  // program is gone. The host hands them to its own standard output once it
  // has given the screen back.
  const std::string& lastWords() const { return afterDrawing_; }

 private:
  Machine& m_;
  bool onScreen_;
  std::string afterDrawing_;
};

}  // namespace machine
