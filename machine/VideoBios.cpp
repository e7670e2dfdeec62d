#include "machine/VideoBios.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "machine/adapters/Adapter.h"

namespace machine {

namespace {
constexpr uint16_t MISC_WRITE = 0x3C2, GFX_INDEX = 0x3CE, GFX_DATA = 0x3CF;
constexpr uint8_t MISC_TEXT = 0x67, MISC_640X480 = 0xE3;
// Graphics register 06h: memory map B800 32 KB for text, A000 64 KB for graphics.
constexpr uint8_t GFX_MISC = 0x06, MAP_TEXT = 0x0E, MAP_GRAPHICS = 0x05;
constexpr uint32_t BDA_MODE = 0x449, BDA_COLUMNS = 0x44A, BDA_PAGE_SIZE = 0x44C, BDA_CURSORS = 0x450,
                   BDA_ACTIVE_PAGE = 0x462;
constexpr uint8_t PAGES = 8;
constexpr uint16_t PAGE_BYTES = 0x1000;
constexpr uint8_t COLUMNS = 80, ROWS = 25;
// CRTC cursor shape and location.
constexpr uint8_t CURSOR_START = 0x0A, CURSOR_END = 0x0B, CURSOR_HIGH = 0x0E, CURSOR_LOW = 0x0F;
constexpr uint8_t BELL = 7, BACKSPACE = 8, LINE_FEED = 10, CARRIAGE_RETURN = 13;
constexpr uint32_t TEXT_COLOUR = 0xB8000, TEXT_MONO = 0xB0000;
constexpr uint32_t TEXT_CELLS = 80 * 25;
constexpr uint16_t BLANK_CELL = 0x0720;

// The standard 640x480 16-colour mode. The core shows display memory one byte
// per pixel, so its planar picture is not shown as such.
constexpr uint8_t MODE_VGA_16 = 0x12;
}  // namespace

VideoBios::VideoBios(Machine& machine)
    : m_(machine), memory_(machine.memory), vga_(machine.vga), console_(machine.console) {}

Memory& VideoBios::memory() { return memory_; }
Vga& VideoBios::vga() { return vga_; }

namespace {
bool textFunction(uint8_t ah) { return ah == 0x02 || ah == 0x03 || ah == 0x09 || ah == 0x0E || ah == 0x0F; }
}  // namespace

void VideoBios::call(Registers& r) {
  m_.checkBreak();
  if (!textFunction(r.AH()) && adapter_ && adapter_->bios(*this, r)) return;
  switch (r.AH()) {
    case 0x00: setStandardMode(uint8_t(r.AL() & 0x7F), (r.AL() & 0x80) == 0); break;
    case 0x02: setCursor(r.BH(), r.DL(), r.DH()); break;
    case 0x03: {
      uint8_t column, row;
      cursor(r.BH(), column, row);
      r.setDL(column);
      r.setDH(row);
      r.CX = 0x0607;  // the cursor's shape
      break;
    }
    case 0x09: writeCharacters(r.BH(), r.AL(), r.BL(), r.CX); break;
    case 0x0E: teletype(r.AL()); break;
    case 0x0F:
      r.setAL(memory_.read8(BDA_MODE));
      r.setAH(80);
      r.setBH(activePage());
      break;
    default: break;
  }
}

bool VideoBios::setStandardMode(uint8_t mode, bool clear) {
  if (mode == 3 || mode == 7) {
    enterMode(mode, false, clear);
    return true;
  }
  if (mode == MODE_VGA_16) {
    enterMode(mode, true, clear);
    return true;
  }
  return false;
}

void VideoBios::setGraphicsMode(uint16_t mode, bool clear) { enterMode(mode, true, clear); }

void VideoBios::enterMode(uint16_t mode, bool graphics, bool clear) {
  Vga& vga = vga_;
  // The registers every mode set programs; the chip then puts its own back
  // to their mode-set state, the window at bank 0.
  vga.out(MISC_WRITE, graphics ? MISC_640X480 : MISC_TEXT);
  vga.out(GFX_INDEX, GFX_MISC);
  vga.out(GFX_DATA, graphics ? MAP_GRAPHICS : MAP_TEXT);
  if (adapter_) adapter_->modeReset(vga);
  if (graphics) {
    vga.setGraphics(true);
    if (clear) std::memset(vga.vram().data(), 0, vga.vram().size());
  } else {
    uint8_t textMode = uint8_t(mode);
    vga.setTextMode(textMode);
    if (clear) fillCells(textMode == 7 ? TEXT_MONO : TEXT_COLOUR, BLANK_CELL, TEXT_CELLS);
  }
  mode_ = mode;
  memory_.write8(BDA_MODE, uint8_t(mode));
  memory_.write16(BDA_COLUMNS, 80);
  memory_.write16(BDA_PAGE_SIZE, PAGE_BYTES);
  memory_.write8(BDA_ACTIVE_PAGE, 0);
  for (uint8_t page = 0; page < PAGES; ++page) memory_.write16(BDA_CURSORS + page * 2u, 0);
  vga.reg(VgaRegisterFile::Crtc, CURSOR_START) = 0x06;
  vga.reg(VgaRegisterFile::Crtc, CURSOR_END) = 0x07;
  setCursor(0, 0, 0);
  console_.startLastWords();
  ++modeSets_;
}

uint8_t VideoBios::activePage() { return uint8_t(memory_.read8(BDA_ACTIVE_PAGE) % PAGES); }

uint32_t VideoBios::pageBase(uint8_t page) {
  return (vga_.textMode() == 7 ? TEXT_MONO : TEXT_COLOUR) + uint32_t(page % PAGES) * PAGE_BYTES;
}

void VideoBios::fillCells(uint32_t at, uint16_t cell, uint32_t count) {
  if (count == 0) return;
  // Text pages lie well inside the first megabyte: one span holds them.
  std::span<uint8_t> bytes = memory_.span(at, size_t(count) * 2);
  bytes[0] = uint8_t(cell);
  bytes[1] = uint8_t(cell >> 8);
  // The cells written so far, copied after themselves until all are.
  for (size_t done = 2; done < bytes.size(); done *= 2)
    std::memcpy(bytes.data() + done, bytes.data(), std::min(done, bytes.size() - done));
}

void VideoBios::setCursor(uint8_t page, uint8_t column, uint8_t row) {
  page %= PAGES;
  memory_.write8(BDA_CURSORS + page * 2u, column);
  memory_.write8(BDA_CURSORS + page * 2u + 1, row);
  if (page != activePage()) return;
  // The hardware cursor: a place off the screen simply shows none.
  uint16_t cell = uint16_t(row * COLUMNS + column);
  // Straight into the CRTC's cursor location: no chip extension lives there.
  vga_.reg(VgaRegisterFile::Crtc, CURSOR_HIGH) = uint8_t(cell >> 8);
  vga_.reg(VgaRegisterFile::Crtc, CURSOR_LOW) = uint8_t(cell);
}

void VideoBios::cursor(uint8_t page, uint8_t& column, uint8_t& row) {
  page %= PAGES;
  column = memory_.read8(BDA_CURSORS + page * 2u);
  row = memory_.read8(BDA_CURSORS + page * 2u + 1);
}

void VideoBios::writeCharacters(uint8_t page, uint8_t ch, uint8_t attribute, uint16_t count) {
  if (vga_.graphics()) return;
  uint8_t column, row;
  cursor(page, column, row);
  uint32_t cells = uint32_t(COLUMNS) * ROWS;
  uint32_t at = uint32_t(row) * COLUMNS + column;
  if (at < cells) fillCells(pageBase(page) + at * 2, uint16_t(attribute << 8 | ch), std::min<uint32_t>(count, cells - at));
  console_.startLastWords();
}

void VideoBios::scrollUp(uint8_t page, uint8_t attribute) {
  uint32_t base = pageBase(page);
  uint32_t rowBytes = COLUMNS * 2u;
  auto text = memory_.span(base, rowBytes * ROWS);
  std::memmove(text.data(), text.data() + rowBytes, rowBytes * (ROWS - 1));
  fillCells(base + rowBytes * (ROWS - 1), uint16_t(attribute << 8 | ' '), COLUMNS);
}

void VideoBios::teletype(uint8_t ch) {
  if (vga_.graphics()) return;
  uint8_t page = activePage();
  uint8_t column, row;
  cursor(page, column, row);
  column = std::min<uint8_t>(column, COLUMNS - 1);
  row = std::min<uint8_t>(row, ROWS - 1);
  uint32_t base = pageBase(page);
  auto lineFeed = [&] {
    if (row + 1 < ROWS) {
      ++row;
      return;
    }
    // A new bottom row takes the attribute of the cell the cursor is on.
    scrollUp(page, uint8_t(memory_.read16(base + (uint32_t(row) * COLUMNS + column) * 2) >> 8));
  };
  switch (ch) {
    case BELL: m_.host.bell(); return;
    case BACKSPACE:
      if (column > 0) --column;
      break;
    case CARRIAGE_RETURN: column = 0; break;
    case LINE_FEED: lineFeed(); break;
    default: {
      uint32_t at = base + (uint32_t(row) * COLUMNS + column) * 2;
      memory_.write8(at, ch);
      if (++column == COLUMNS) {
        column = 0;
        lineFeed();
      }
    }
  }
  setCursor(page, column, row);
}

}  // namespace machine
