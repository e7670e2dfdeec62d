// Instructions 02h and F8h: waiting for a key or a click over a region.
#include <vector>

#include "machine/Machine.h"
#include "play/script/Pointer.h"
#include "play/script/Script.h"
#include "play/script/ScriptTexts.h"

namespace play {

namespace {

// Holds the script at a list of choices until one is taken, then puts its target in Position. The
// list is parsed in full first; each pass of the wait then tracks the pointer, tries one key
// against the key entries and tests the pointer's hot point against the regions.
constexpr uint8_t KEY_ENTRY = 0x02, REGION_ENTRY = 0xF8;
constexpr uint32_t KEY_ENTRY_BYTES = 4, REGION_ENTRY_BYTES = 14;
constexpr uint16_t LIST_END = 0xFFFF;
constexpr uint8_t KEY_ESC = 0x1B;
constexpr uint16_t HOT_POINT = 16;  // the pointer's centre from its corner
constexpr uint16_t LEFT_BUTTON = 1;

struct Choice {
  bool region;
  uint8_t key;
  uint16_t left, top, right, bottom, shape, target;
};

// The whole list, checked once: every entry of a known kind and inside the image.
std::vector<Choice> readList(const ScriptImage& image, uint32_t at) {
  std::vector<Choice> list;
  // The end mark is tested only after an entry, so a list needs at least one: a leading FFFFh
  // reads as kind FFh and throws.
  do {
    Choice c{};
    uint8_t kind = image.byte(at);
    if (kind == KEY_ENTRY) {
      c.key = image.byte(at + 1);
      c.target = image.word(at + 2);
      at += KEY_ENTRY_BYTES;
    } else if (kind == REGION_ENTRY) {
      c.region = true;
      c.left = image.word(at + 2);
      c.top = image.word(at + 4);
      c.right = image.word(at + 6);
      c.bottom = image.word(at + 8);
      c.shape = image.word(at + 10);
      c.target = image.word(at + 12);
      at += REGION_ENTRY_BYTES;
    } else {
      throw ScriptFault{at, TEXT_BAD_CHOICE_ENTRY};
    }
    list.push_back(c);
  } while (image.word(at) != LIST_END);
  return list;
}

}  // namespace

void WaitForChoice(Player& p, const ScriptImage& image, uint32_t list) {
  ScriptState& s = p.state.script;
  const std::vector<Choice> choices = readList(image, list);
  p.machine.mark(machine::MarkEvent::Wait, "");
  for (;;) {
    TrackPointer(p, image);
    uint8_t key = 0;
    if (p.machine.dos.pollCharacter(key)) {
      if (key == 0) p.machine.dos.pollCharacter(key);  // an extended key: its second byte
      // Esc never selects an entry, even one listing 1Bh; the pass restarts without testing
      // regions.
      if (key == KEY_ESC) continue;
      for (const Choice& c : choices) {
        if (!c.region && c.key == key) {
          s.Position = c.target;
          return;
        }
      }
    }
    // Starting from the default restores that shape once the pointer leaves every region.
    uint16_t candidate = s.DefaultShape;
    uint16_t hx = uint16_t(s.DrawnX + HOT_POINT), hy = uint16_t(s.DrawnY + HOT_POINT);
    for (const Choice& c : choices) {
      // Edges are inclusive: with left 100, a DrawnX of 84 gives hx 100 and is inside.
      if (!c.region || hx < c.left || hx > c.right || hy < c.top || hy > c.bottom) continue;
      if (s.Buttons & LEFT_BUTTON) {
        s.Position = c.target;
        return;
      }
      // Where regions overlap, the first with a non-default shape sets the pointer, while a click
      // takes the first region hit.
      if (candidate == s.DefaultShape) candidate = c.shape;
    }
    if (candidate != s.CurrentShape) {
      s.CurrentShape = candidate;
      TrackPointer(p, image);
    }
  }
}

}  // namespace play
