#include "tools/lib/DemoMenu.h"


#include "tools/lib/AnimWriter.h"
#include "tools/lib/ScriptAssembler.h"
#include "tools/lib/ScriptSource.h"

namespace tools {

namespace {

constexpr int SIDE = 32;
// The pointer's colours: indexes of the script palette and of the menu picture.
enum PointerColour : uint8_t { CLEAR = 0, INK = 1, PAPER = 2, RING = 3, FRAME = 4 };
constexpr uint8_t PICTURE_INK = 250, PICTURE_PAPER = 251, PICTURE_RING = 252, PICTURE_FRAME = 253;
constexpr Rgb INK_RGB{0, 0, 0}, PAPER_RGB{252, 252, 252};
constexpr Rgb RING_RGB{DEMO_RING_RGB[0], DEMO_RING_RGB[1], DEMO_RING_RGB[2]};
constexpr Rgb FRAME_RGB{DEMO_FRAME_RGB[0], DEMO_FRAME_RGB[1], DEMO_FRAME_RGB[2]};

using Shape = std::vector<uint8_t>;

// An arrow with its point at the hot point (16,16), the centre.
Shape arrow() {
  Shape s(SIDE * SIDE, CLEAR);
  auto put = [&](int x, int y, uint8_t c) { s[size_t(16 + y) * SIDE + size_t(16 + x)] = c; };
  for (int y = 0; y < 12; ++y)  // the head: a wedge, its edges inked
    for (int x = 0; x <= y * 2 / 3; ++x) put(x, y, (x == 0 || x == y * 2 / 3 || y == 11) ? INK : PAPER);
  for (int y = 9; y < 16; ++y)  // the tail, slanting away
    for (int x = 2 + (y - 9) / 2; x <= 4 + (y - 9) / 2; ++x)
      put(x, y, (x == 2 + (y - 9) / 2 || x == 4 + (y - 9) / 2 || y == 15) ? INK : PAPER);
  return s;
}

// A ring around the hot point.
Shape ring() {
  Shape s(SIDE * SIDE, CLEAR);
  for (int y = 0; y < SIDE; ++y)
    for (int x = 0; x < SIDE; ++x) {
      int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      if (d >= 100 && d <= 196) s[size_t(y) * SIDE + size_t(x)] = RING;
      if (d >= 81 && d < 100) s[size_t(y) * SIDE + size_t(x)] = INK;
      if (d <= 4) s[size_t(y) * SIDE + size_t(x)] = INK;
    }
  return s;
}

// A square frame around the hot point.
Shape frame() {
  Shape s(SIDE * SIDE, CLEAR);
  for (int y = 4; y < 29; ++y)
    for (int x = 4; x < 29; ++x) {
      bool edge = x < 8 || x > 24 || y < 8 || y > 24;
      if (edge) s[size_t(y) * SIDE + size_t(x)] = (x == 4 || x == 28 || y == 4 || y == 28) ? INK : FRAME;
    }
  s[16 * SIDE + 16] = INK;
  return s;
}

void rect(Picture& pic, const DemoRegion& r, uint8_t colour, int inset = 0) {
  for (int y = r.top + inset; y <= r.bottom - inset; ++y)
    for (int x = r.left + inset; x <= r.right - inset; ++x) pic.at(unsigned(x), unsigned(y)) = colour;
}

void disc(Picture& pic, int cx, int cy, int radius, uint8_t colour) {
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) pic.at(unsigned(x), unsigned(y)) = colour;
}

// The menu picture: two buttons with a symbol each of what they play, and
// the bar that ends the demo.
AnimFrame background() {
  AnimFrame f;
  f.picture = Picture(640, 480, 2);
  Palette& p = f.palette;
  p[1] = Rgb{40, 40, 80};     // the frame around the buttons
  p[2] = Rgb{16, 24, 48};     // the backdrop
  p[3] = Rgb{90, 110, 170};   // a button
  p[4] = Rgb{250, 90, 40};    // the disc on the first
  p[5] = Rgb{240, 240, 200};  // the window on the second
  p[6] = Rgb{170, 30, 30};    // the bar
  p[PICTURE_INK] = INK_RGB;
  p[PICTURE_PAPER] = PAPER_RGB;
  p[PICTURE_RING] = RING_RGB;
  p[PICTURE_FRAME] = FRAME_RGB;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x / 16 + y / 16) % 2 == 0) f.picture.at(unsigned(x), unsigned(y)) = 1;
  rect(f.picture, DEMO_SHAPES_BUTTON, 3);
  rect(f.picture, DEMO_WINDOW_BUTTON, 3);
  disc(f.picture, (DEMO_SHAPES_BUTTON.left + DEMO_SHAPES_BUTTON.right) / 2,
       (DEMO_SHAPES_BUTTON.top + DEMO_SHAPES_BUTTON.bottom) / 2, 70, 4);
  DemoRegion window{DEMO_WINDOW_BUTTON.left + 50, DEMO_WINDOW_BUTTON.top + 60, DEMO_WINDOW_BUTTON.right - 50,
                    DEMO_WINDOW_BUTTON.bottom - 60};
  rect(f.picture, window, 5);
  rect(f.picture, DEMO_QUIT_BAR, 6);
  return f;
}

// A pair: the shown half and the source half, the same to begin with.
std::string pairLines(const Shape& s) {
  std::vector<uint8_t> both(s);
  both.insert(both.end(), s.begin(), s.end());
  return script_source::bytesLines(both);
}

std::string paletteLines() {
  std::vector<uint8_t> pal(768, 0);
  const Rgb colours[] = {{0, 0, 0}, INK_RGB, PAPER_RGB, RING_RGB, FRAME_RGB};
  for (size_t i = 0; i < 5; ++i) {
    pal[3 * i] = uint8_t(colours[i].r >> 2);
    pal[3 * i + 1] = uint8_t(colours[i].g >> 2);
    pal[3 * i + 2] = uint8_t(colours[i].b >> 2);
  }
  return script_source::bytesLines(pal);
}

// The routine behind R: maps the file named after its FBh (its name, which
// the player hands it in BX) and plays it, both through ServiceEntry.
//   push es / push si / push bp; keep DX:CX (ServiceEntry) at CS:1F0h
//   SI := BX; DS := SS; far return address, AX word, AX := 1; jmp far cs:[1F0h]
//   jc out; CurrentFile := BX, FileBlockCount := AX (the player's state, SS:0)
//   DS := SS; far return address, AX word, AX := 0; jmp far cs:[1F0h]
//   out: pop bp / pop si / pop es; retf
std::vector<uint8_t> playRoutine() {
  std::vector<uint8_t> code = {
      0x06, 0x56, 0x55, 0x2E, 0x89, 0x0E, 0xF0, 0x01, 0x2E, 0x89, 0x16, 0xF2, 0x01,  // 0
      0x89, 0xDE, 0x16, 0x1F, 0x0E, 0x68, 0x20, 0x00, 0x68, 0x00, 0x00, 0xB8, 0x01, 0x00,  // 13: back at 20h
      0x2E, 0xFF, 0x2E, 0xF0, 0x01,                                                        // 27
      0x72, 0x1A,                                                                          // 32: jc 60
      0x36, 0x89, 0x1E, 0x00, 0x00, 0x36, 0xA3, 0x02, 0x00,                                // 34
      0x16, 0x1F, 0x0E, 0x68, 0x3C, 0x00, 0x68, 0x00, 0x00, 0xB8, 0x00, 0x00,              // 43: back at 3Ch
      0x2E, 0xFF, 0x2E, 0xF0, 0x01,                                                        // 55
      0x5D, 0x5E, 0x07, 0xCB,                                                              // 60
  };
  code.resize(0x200, 0);  // CS:1F0h keeps ServiceEntry's address
  return code;
}

}  // namespace

std::string demoMenuSource() {
  auto region = [](const DemoRegion& r, const char* shape, const char* target) {
    return "    region " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom) + " " + shape + " " + target + "\n";
  };
  std::string s =
      "# The demo menu. Click a button (or press 1 or 2) to play its animation,\n"
      "# R to play the first through the script's routine, Q or the bar to end.\n"
      "header images arrow 3 palette colours\n"
      "start:\n"
      "  play MENUBG.FLC\n"
      "  remap\n"
      "  area 0 0 640 480\n"
      "  pointer arrow\n"
      "menu:\n"
      "  choose\n"
      "    key '1' shapes\n"
      "    key '2' window\n"
      "    key 'r' routine\n"
      "    key 'R' routine\n"
      "    key 'q' quit\n"
      "    key 'Q' quit\n";
  s += region(DEMO_SHAPES_BUTTON, "ring", "shapes");
  s += region(DEMO_WINDOW_BUTTON, "frame", "window");
  s += region(DEMO_QUIT_BAR, "arrow", "quit");
  s +=
      "  done\n"
      "shapes:\n"
      "  play SHAPES.FLC\n"
      "  jump start\n"
      "window:\n"
      "  play WINDOW.FLC\n"
      "  jump start\n"
      "routine:\n"
      "  routine SHAPES.FLC player\n"
      "  jump start\n"
      "quit:\n"
      "  fade\n"
      "  end\n"
      "  align 16\n"
      "player:\n";
  s += script_source::bytesLines(playRoutine());
  s += "arrow:\n" + pairLines(arrow()) + "ring:\n" + pairLines(ring()) + "frame:\n" + pairLines(frame());
  s += "colours:\n" + paletteLines();
  return s;
}

std::vector<DemoFile> makeDemoMenu() {
  std::vector<DemoFile> files;
  AnimFrame picture = background();
  WriteResult bg = writeAnimation(std::span<const AnimFrame>(&picture, 1));
  ScriptBuild menu = assembleScript(demoMenuSource(), "MENU", ".");
  if (!bg.ok() || !menu.ok()) return files;
  files.push_back({"MENUBG.FLC", std::move(bg.file)});
  files.push_back({"MENU.FLC", std::move(menu.file)});
  return files;
}

}  // namespace tools
