#pragma once
// The video BIOS, INT 10h: the standard mode set and query, with the
// installed adapter's own functions (its extended modes, its identification
// calls, the VESA extension) answered by the adapter first. The text
// functions (cursor, characters, teletype, mode query) are the standard
// BIOS's alone: no board's BIOS changes them, so they never reach the adapter.
#include <cstdint>

#include "machine/Registers.h"

namespace machine {

class Adapter;
class Console;
class Machine;
class Memory;
class Vga;

class VideoBios {
 public:
  explicit VideoBios(Machine& machine);

  void setAdapter(Adapter* adapter) { adapter_ = adapter; }

  // INT 10h with the registers as the caller loaded them; unknown functions
  // leave every register as it was, as a BIOS does.
  void call(Registers& r);

  // Mode sets, for the standard functions and the adapters' own. `clear`
  // false keeps the screen's contents (mode number bit 7 on the standard call).
  // False when the standard BIOS has no such mode.
  bool setStandardMode(uint8_t mode, bool clear);
  // The adapter's 640x480x256 mode under its own number (101h for VESA).
  void setGraphicsMode(uint16_t mode, bool clear);
  // Text output on a page of the text screen (functions 02h, 03h, 09h, 0Eh).
  // Columns 0-79, rows 0-24; the cursor of the page shown is the hardware's.
  void setCursor(uint8_t page, uint8_t column, uint8_t row);
  void cursor(uint8_t page, uint8_t& column, uint8_t& row);
  // `count` copies from the cursor on; the cursor stays. Cells past the
  // page's end are not written.
  void writeCharacters(uint8_t page, uint8_t ch, uint8_t attribute, uint16_t count);
  // The teletype on the page shown: CR, LF (scrolling at the bottom),
  // backspace and bell act; any other character is written with the cell's
  // attribute kept and the cursor moves on, to the next row at the edge.
  void teletype(uint8_t ch);
  uint8_t activePage();

  // The mode number last set, as function 0Fh (low byte) and 4F03h report it.
  uint16_t mode() const { return mode_; }
  // The mode as recorded, put back with the board's registers (no mode set).
  void restoreMode(uint16_t mode) { mode_ = mode; }
  // How many mode sets have run, for observers of the mode-set path.
  uint64_t modeSets() const { return modeSets_; }

  Memory& memory();
  Vga& vga();

 private:
  void enterMode(uint16_t mode, bool graphics, bool clear);
  uint32_t pageBase(uint8_t page);
  // `count` text cells from the address on, each the same.
  void fillCells(uint32_t at, uint16_t cell, uint32_t count);
  void scrollUp(uint8_t page, uint8_t attribute);

  Machine& m_;
  // The parts the text functions use, reached straight.
  Memory& memory_;
  Vga& vga_;
  Console& console_;
  Adapter* adapter_ = nullptr;
  uint16_t mode_ = 3;
  uint64_t modeSets_ = 0;
};

}  // namespace machine
