/*
 * Translates SDL key presses and text into console input events. consoleKeyFor turns the keypad
 * into navigation keys when Num Lock is off, then tries function keys, Ctrl with a letter and a
 * fixed list. Printable keys match none of these and give nullopt; consoleCharactersFor takes them
 * from the text event, so that one key is not entered twice.
 */
#include "host/lib/SdlKeys.h"

namespace host {

namespace {

machine::InputEvent character(uint8_t ascii) {
  machine::InputEvent e;
  e.ascii = ascii;
  return e;
}

machine::InputEvent extended(uint8_t scan) {
  machine::InputEvent e;
  e.ascii = 0;
  e.scan = scan;
  return e;
}

// The keypad's second meanings, which it has while Num Lock is off.
std::optional<SDL_Keycode> keypadNavigation(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<machine::InputEvent> consoleKeyFor(const SDL_Keysym& key) {
  SDL_Keycode sym = key.sym;
  // With Num Lock on, a keypad digit keeps its keypad code, which no case below matches, so it is
  // left to the text event.
  if (!(key.mod & KMOD_NUM))
    if (auto nav = keypadNavigation(sym)) sym = *nav;
  bool shift = key.mod & KMOD_SHIFT, ctrl = key.mod & KMOD_CTRL, alt = key.mod & KMOD_ALT;

  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    // F1-F10 are 3Bh-44h; with Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h.
    uint8_t n = uint8_t(sym - SDLK_F1);
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. Ctrl+F3 gives 0x5E + 2
    // = 0x60.
    uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return extended(uint8_t(base + n));
  }
  // Ctrl+C gives 3. The keycode is the lower-case letter even with Shift held, so Ctrl+Shift+C
  // gives the same.
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z) return character(uint8_t(sym - SDLK_a + 1));
  switch (sym) {
    case SDLK_ESCAPE: return character(0x1B);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return character(0x0D);
    case SDLK_BACKSPACE: return character(0x08);
    case SDLK_TAB: return shift ? extended(0x0F) : character(0x09);
    case SDLK_PAGEUP: return extended(0x49);
    case SDLK_PAGEDOWN: return extended(0x51);
    case SDLK_HOME: return extended(0x47);
    case SDLK_END: return extended(0x4F);
    case SDLK_INSERT: return extended(0x52);
    case SDLK_DELETE: return extended(0x53);
    case SDLK_UP: return extended(0x48);
    case SDLK_DOWN: return extended(0x50);
    case SDLK_LEFT: return extended(0x4B);
    case SDLK_RIGHT: return extended(0x4D);
    default: return std::nullopt;
  }
}

std::vector<machine::InputEvent> consoleCharactersFor(std::string_view utf8) {
  std::vector<machine::InputEvent> out;
  for (char c : utf8) {
    auto b = static_cast<unsigned char>(c);
    // Each byte of a multi-byte UTF-8 character is 0x80 or above, so testing single bytes drops
    // such a character whole and cannot leave a stray ASCII piece. Control characters are dropped
    // as well, since consoleKeyFor reports those.
    if (b >= 0x20 && b < 0x7F) out.push_back(character(b));
  }
  return out;
}

}  // namespace host
