#pragma once
// The installer's text screen in a real terminal, through ncursesw: the
// 80x25 cells in code page 437 as Unicode and in the PC's 16 colours, the
// cursor where the BIOS put it, and the terminal's keys as the PC's.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/lib/PosixHost.h"

struct screen;  // ncurses' SCREEN

namespace host {

class TerminalHost : public PosixHost {
 public:
  TerminalHost() = default;
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes the terminal; an error text, empty when it is ours.
  std::string start();
  // Gives the terminal back as it was (also on every exit of the process).
  void release();

  void present(const machine::Screen& screen) override;
  void pollInput(machine::InputSink& sink, int64_t nowNanos) override;
  void bell() override;

 private:
  void draw();
  void drawTooSmall();
  short pairFor(int foreground, int background);
  void setCell(int row, int col, uint16_t cell, bool mono);

  ::screen* screen_ = nullptr;  // ncurses' SCREEN
  bool active_ = false;
  bool sixteen_ = false;
  std::vector<uint16_t> cells_;
  uint8_t mode_ = 3;
  int cursor_ = -1;
  bool dirty_ = true;
  std::map<int, short> pairs_;
  short nextPair_ = 1;
};

// The PC key (ASCII, or 0 and a scan code) of an ncurses key code; false
// for codes that are no key of the PC.
bool pcKeyOfCurses(int code, uint8_t& ascii, uint8_t& scan);
// The PC key of a character typed: control codes and code page 437.
bool pcKeyOfCharacter(char32_t ch, uint8_t& ascii);

// `text` in lines of at most `width` characters, broken at blanks (the
// blank is dropped); a word longer than a line is cut where the line ends.
std::vector<std::string> wrapAtBlanks(const std::string& text, size_t width);

}  // namespace host
