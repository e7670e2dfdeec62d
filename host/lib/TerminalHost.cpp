// Shows an 80x25 text screen in a terminal through ncurses and turns the terminal's keys into PC
// keys. start() has to succeed first: until then present(), pollInput() and bell() return at once.
// present() copies the cells, mode and cursor, and draw() paints from that copy, so a resize met
// in pollInput() can be repainted without the machine's screen. release() ends the session,
// whether it is called directly, by the destructor or at process exit. The macro must precede
// curses.h, which declares the wide-character calls under it.
#define NCURSES_WIDECHAR 1
#include "host/lib/TerminalHost.h"

#include <curses.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "host/lib/CodePage437.h"
#include "machine/Screen.h"

namespace host {

namespace {

constexpr int COLUMNS = 80, ROWS = 25;
// How long ncurses waits after an ESC byte for the rest of a key sequence before it reports a
// plain Escape.
constexpr int ESC_DELAY_MS = 25;

// The one terminal host whose terminal an exit must give back.
TerminalHost* owner = nullptr;

// exit() does not destroy objects on the stack, so a host still active there would leave the
// terminal in raw mode. release() clears owner, so a host already released is not reached from
// here.
void releaseAtExit() {
  if (owner) owner->release();
}

// The PC's colour bits are blue, green, red; the terminal's red, green, blue.
int terminalColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// Sequences terminals send that their terminfo entry may not list.
void defineKeyVariants() {
  static const struct {
    const char* sequence;
    int code;
  } VARIANTS[] = {
      {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
      {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
      {"\033[H", KEY_HOME},   {"\033[F", KEY_END},    {"\033OH", KEY_HOME},   {"\033OF", KEY_END},
      {"\033[1~", KEY_HOME},  {"\033[4~", KEY_END},   {"\033[7~", KEY_HOME},  {"\033[8~", KEY_END},
      {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
      {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
      {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
      {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
      {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)},
      {"\033[[C", KEY_F(3)},  {"\033[[D", KEY_F(4)},  {"\033[[E", KEY_F(5)},  {"\033[E", KEY_B2},
      {"\033OE", KEY_B2},     {"\033[Z", KEY_BTAB},   {"\033OM", KEY_ENTER},
  };
  // define_key() adds to the terminfo sequences, so an arrow works in both its forms, ESC [ A and
  // ESC O A.
  for (const auto& v : VARIANTS) define_key(v.sequence, v.code);
}

bool utf8Locale() {
  std::setlocale(LC_ALL, "");
  // A user's locale that is already UTF-8 is kept whole; otherwise the fallback replaces LC_CTYPE
  // alone.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  // The cells are shown as Unicode: a terminal in another locale still gets UTF-8.
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

bool pcKeyOfCurses(int code, uint8_t& ascii, uint8_t& scan) {
  static const struct {
    int code;
    uint8_t scan;
  } EXTENDED[] = {
      {KEY_UP, 0x48},    {KEY_DOWN, 0x50},  {KEY_LEFT, 0x4B}, {KEY_RIGHT, 0x4D}, {KEY_HOME, 0x47},
      {KEY_END, 0x4F},   {KEY_PPAGE, 0x49}, {KEY_NPAGE, 0x51}, {KEY_IC, 0x52},   {KEY_DC, 0x53},
      {KEY_B2, 0x4C},    {KEY_BTAB, 0x0F},  {KEY_F(11), 0x85}, {KEY_F(12), 0x86},
  };
  // Cleared first, so an unknown code leaves both at 0 and a known one sets just the half that
  // applies.
  ascii = 0;
  scan = 0;
  if (code == KEY_BACKSPACE) {
    ascii = 8;
    return true;
  }
  if (code == KEY_ENTER) {
    ascii = 13;
    return true;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    // F1 gives 0x3B and F10 gives 0x3B + 9 = 0x44. F11 and F12 do not continue this run, so they
    // stand in the table.
    scan = uint8_t(0x3B + (code - KEY_F(1)));
    return true;
  }
  for (const auto& e : EXTENDED)
    if (e.code == code) {
      scan = e.scan;
      return true;
    }
  return false;
}

bool pcKeyOfCharacter(char32_t ch, uint8_t& ascii) {
  if (ch == '\n') ch = '\r';   // Enter, as the terminal sends it
  if (ch == 0x7F) ch = '\b';   // the Backspace key of most terminals
  // ASCII and control codes are the same in both sets; above them the table decides, so U+00E9
  // becomes 0x82. A character the page lacks is refused and ascii stays as it was.
  if (ch < 0x80) {
    ascii = uint8_t(ch);
    return true;
  }
  auto pc = cp437Of(ch);
  if (!pc) return false;
  ascii = *pc;
  return true;
}

TerminalHost::~TerminalHost() { release(); }

std::string TerminalHost::start() {
  // The locale comes before newterm(), because ncurses takes the character encoding from it when
  // it starts.
  if (!utf8Locale()) return "the terminal needs a UTF-8 locale";
  // newterm, unlike initscr, gives a terminal it does not know back as an error.
  const char* term = std::getenv("TERM");
  const std::string refused = std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")";
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) return refused;
  set_term(screen_);
  // One that cannot place the cursor (TERM=dumb) would get the screen as a
  // single garbled stream of text.
  const char* moveCursor = tigetstr("cup");
  // tigetstr() gives null for an absent capability and -1 for a name that is no string capability.
  // active_ is still false here, so release() would do nothing and the screen is given back by
  // hand.
  if (moveCursor == nullptr || moveCursor == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    return refused + ": it cannot move the cursor";
  }
  active_ = true;
  owner = this;
  // One exit handler serves the whole process, however many hosts are started, since it looks up
  // owner when it runs.
  static bool registered = false;
  if (!registered) {
    std::atexit(releaseAtExit);
    registered = true;
  }
  raw();  // Ctrl-C is a key: DOS sees it and ends the program as Ctrl-Break
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // get_wch() then returns ERR at once when no key waits, which is what ends the loop in
  // pollInput().
  nodelay(stdscr, TRUE);
  set_escdelay(ESC_DELAY_MS);
  defineKeyVariants();
  if (has_colors()) {
    start_color();
    sixteen_ = COLORS >= 16;
  }
  dirty_ = true;
  return "";
}

void TerminalHost::release() {
  if (!active_) return;
  active_ = false;
  if (owner == this) owner = nullptr;
  // draw() may have hidden the cursor, so it is turned on while ncurses still has the terminal.
  curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

// Pairs are set up at first use and found again by key: foreground 15 on background 4 is 15 * 16 +
// 4 = 244. Numbering starts at 1 because pair 0 is the terminal's default, which also serves once
// the pairs run out.
short TerminalHost::pairFor(int foreground, int background) {
  int key = foreground * 16 + background;
  auto found = pairs_.find(key);
  if (found != pairs_.end()) return found->second;
  if (nextPair_ >= COLOR_PAIRS) return 0;
  short pair = nextPair_++;
  init_pair(pair, short(foreground), short(background));
  pairs_[key] = pair;
  return pair;
}

// The high byte of a cell is the attribute, the low byte the character. 0x1F41 is an 'A' with
// foreground 7, bright, on background 1; terminalColour() turns the 1 into 4, the terminal's blue.
// With sixteen colours the foreground becomes 7 + 8 = 15, with fewer it stays 7 and is drawn bold.
void TerminalHost::setCell(int row, int col, uint16_t cell, bool mono) {
  uint8_t attribute = uint8_t(cell >> 8);
  attr_t look = A_NORMAL;
  short pair = 0;
  if (mono) {
    // The monochrome adapter: normal, bright, underline, reverse, blank.
    bool reverse = (attribute & 0x77) == 0x70;
    // The mask 0x77 leaves out the bright and blink bits, so 0x08 counts as blank too, and 0xF0 as
    // reverse.
    bool blank = (attribute & 0x77) == 0x00;
    if (reverse) look |= A_REVERSE;
    if (attribute & 0x08) look |= A_BOLD;
    if ((attribute & 0x07) == 0x01) look |= A_UNDERLINE;
    if (has_colors()) pair = pairFor(blank ? COLOR_BLACK : COLOR_WHITE, COLOR_BLACK);
  } else if (has_colors()) {
    int foreground = terminalColour(attribute & 7), background = terminalColour((attribute >> 4) & 7);
    if (attribute & 0x08) {
      if (sixteen_)
        foreground += 8;
      else
        look |= A_BOLD;
    }
    pair = pairFor(foreground, background);
  } else if ((attribute >> 4) & 7) {
    // Without colours, a background other than black is shown as reverse video.
    look |= A_REVERSE;
  }
  if (attribute & 0x80) look |= A_BLINK;
  wchar_t text[2] = {wchar_t(unicodeOf437(uint8_t(cell))), 0};
  cchar_t shown;
  setcchar(&shown, text, look, pair, nullptr);
  mvadd_wch(row, col, &shown);
}

// `width` must be at least 1, or `at` would not advance. "ab cd" at width 4 breaks at the blank at
// index 2 and gives "ab" and "cd"; "abcdef" has no blank and is cut into "abcd" and "ef".
std::vector<std::string> wrapAtBlanks(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      size_t blank = text.rfind(' ', end);  // a blank just past the line ends it too
      if (blank != std::string::npos && blank > at) end = blank;
    }
    size_t last = end;
    while (last > at && text[last - 1] == ' ') --last;
    lines.push_back(text.substr(at, last - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

void TerminalHost::drawTooSmall() {
  erase();
  attrset(A_NORMAL);
  std::string notice = "install needs a terminal of at least 80x25; this one is " + std::to_string(COLS) + "x" +
                       std::to_string(LINES) + ". Enlarge it to go on (Ctrl-C ends).";
  std::vector<std::string> lines = wrapAtBlanks(notice, size_t(COLS > 0 ? COLS : 1));
  for (size_t row = 0; row < lines.size() && int(row) < LINES; ++row) mvaddstr(int(row), 0, lines[row].c_str());
  curs_set(0);
  refresh();
}

// Needs cells_ filled by present(), unless the terminal is too small for the picture.
void TerminalHost::draw() {
  if (LINES < ROWS || COLS < COLUMNS) {
    drawTooSmall();
    return;
  }
  bool mono = mode_ == 7;
  for (int row = 0; row < ROWS; ++row)
    for (int col = 0; col < COLUMNS; ++col) setCell(row, col, cells_[size_t(row * COLUMNS + col)], mono);
  // Placed after the cells, since writing them moves the cursor. Cell 165 is row 2, column 5; a
  // negative value hides it.
  if (cursor_ >= 0) {
    curs_set(1);
    move(cursor_ / COLUMNS, cursor_ % COLUMNS);
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalHost::present(const machine::Screen& screen) {
  if (!active_) return;
  const uint16_t* cells = screen.cells();
  size_t count = size_t(COLUMNS) * ROWS;
  // The size is compared first because cells_ is empty before the first call, and memcmp() would
  // read past it.
  bool same = cells_.size() == count && std::memcmp(cells_.data(), cells, count * sizeof(uint16_t)) == 0 &&
              mode_ == screen.textMode() && cursor_ == screen.cursorCell();
  if (same && !dirty_) return;
  cells_.assign(cells, cells + count);
  mode_ = screen.textMode();
  cursor_ = screen.cursorCell();
  dirty_ = false;
  draw();
}

void TerminalHost::pollInput(machine::InputSink& sink, int64_t) {
  if (!active_) return;
  wint_t ch;
  int got;
  while ((got = get_wch(&ch)) != ERR) {
    machine::InputEvent key;
    bool known;
    // ncurses has already updated LINES and COLS when this key arrives, so draw() picks the
    // picture or the notice by the new size. Before the first present() there are no cells to
    // draw.
    if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
      dirty_ = true;
      if (!cells_.empty()) draw();
      continue;
    }
    // The return value tells key codes from characters, whose numbers overlap: 259 is KEY_UP as a
    // code but U+0103 as a character.
    if (got == KEY_CODE_YES)
      known = pcKeyOfCurses(int(ch), key.ascii, key.scan);
    else
      known = pcKeyOfCharacter(char32_t(ch), key.ascii);
    if (!known) continue;
    // A screen the user cannot see takes no keys but Ctrl-C.
    bool tooSmall = LINES < ROWS || COLS < COLUMNS;
    // raw() makes Ctrl-C arrive as character 3 instead of a signal, so it must pass here for the
    // notice's promise to hold.
    if (tooSmall && !(key.ascii == 3 && key.scan == 0)) continue;
    sink.deliver(key);
  }
}

void TerminalHost::bell() {
  if (active_) beep();
}

}  // namespace host
