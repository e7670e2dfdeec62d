/*
 * Checks how SDL input becomes console key events. A key press goes through consoleKeyFor, which
 * gives either one event, holding an ASCII code or a scan code, or nothing; typed text goes
 * through consoleCharactersFor, which gives a list of characters. The two paths must not overlap:
 * a key whose character arrives as text has to give nothing here, or it would be typed twice.
 */
#include <gtest/gtest.h>

#include "host/lib/SdlKeys.h"

namespace {

// Value-initialised, so every field but the key code and the modifiers is zero and a case depends
// on those two alone.
SDL_Keysym keysym(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(SdlKeys, KeysWithoutACharacterGiveZeroThenTheirScanCode) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    int ascii, scan;  // -1: nothing for the console (a text event brings it)
  };
  // Modifiers choose between rows for the same key: Tab is 0x09, but with Shift it is 0 then 0x0F.
  // Keypad 9 is Page Up (0x49) without Num Lock and nothing with it, as the digit then comes as
  // text. Ctrl with a letter gives its place in the alphabet: c is 3, z is 26 (0x1A).
  const Case CASES[] = {
      {SDLK_ESCAPE, KMOD_NONE, 0x1B, 0},    {SDLK_RETURN, KMOD_NONE, 0x0D, 0},   {SDLK_KP_ENTER, KMOD_NUM, 0x0D, 0},
      {SDLK_BACKSPACE, KMOD_NONE, 0x08, 0}, {SDLK_TAB, KMOD_NONE, 0x09, 0},      {SDLK_TAB, KMOD_LSHIFT, 0, 0x0F},
      {SDLK_PAGEUP, KMOD_NONE, 0, 0x49},    {SDLK_PAGEDOWN, KMOD_NONE, 0, 0x51}, {SDLK_HOME, KMOD_NONE, 0, 0x47},
      {SDLK_END, KMOD_NONE, 0, 0x4F},       {SDLK_DELETE, KMOD_NONE, 0, 0x53},   {SDLK_INSERT, KMOD_NONE, 0, 0x52},
      {SDLK_UP, KMOD_NONE, 0, 0x48},        {SDLK_DOWN, KMOD_NONE, 0, 0x50},     {SDLK_LEFT, KMOD_NONE, 0, 0x4B},
      {SDLK_RIGHT, KMOD_NONE, 0, 0x4D},     {SDLK_F1, KMOD_NONE, 0, 0x3B},       {SDLK_F10, KMOD_NONE, 0, 0x44},
      {SDLK_F1, KMOD_RSHIFT, 0, 0x54},      {SDLK_F10, KMOD_LCTRL, 0, 0x67},     {SDLK_F2, KMOD_LALT, 0, 0x69},
      {SDLK_F11, KMOD_NONE, -1, 0},         {SDLK_KP_9, KMOD_NONE, 0, 0x49},     {SDLK_KP_3, KMOD_NONE, 0, 0x51},
      {SDLK_KP_7, KMOD_NONE, 0, 0x47},      {SDLK_KP_1, KMOD_NONE, 0, 0x4F},     {SDLK_KP_PERIOD, KMOD_NONE, 0, 0x53},
      {SDLK_KP_9, KMOD_NUM, -1, 0},         {SDLK_c, KMOD_LCTRL, 0x03, 0},       {SDLK_z, KMOD_RCTRL, 0x1A, 0},
      {SDLK_a, KMOD_NONE, -1, 0},           {SDLK_5, KMOD_NONE, -1, 0},          {SDLK_SPACE, KMOD_NONE, -1, 0},
      {SDLK_LSHIFT, KMOD_LSHIFT, -1, 0},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(::testing::Message() << SDL_GetKeyName(c.sym) << " mod " << c.mod);
    auto e = host::consoleKeyFor(keysym(c.sym, c.mod));
    // No event is expected here, so the fields below must not be read from the empty optional.
    if (c.ascii < 0) {
      EXPECT_FALSE(e.has_value());
      continue;
    }
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, machine::InputEvent::Kind::Key);
    EXPECT_EQ(e->ascii, c.ascii);
    EXPECT_EQ(e->scan, c.scan);
  }
}

TEST(SdlKeys, TextGivesItsAsciiCharactersInOrder) {
  // The letter is two bytes in UTF-8, and neither may come through as a character of its own.
  auto keys = host::consoleCharactersFor("aZ 9\xC3\xA9!");  // the accented letter has no ASCII code
  std::string got;
  for (const auto& k : keys) got.push_back(char(k.ascii));
  EXPECT_EQ(got, "aZ 9!");
}

}  // namespace
