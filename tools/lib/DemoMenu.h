#pragma once
// The bundled demo's menu: MENU.FLC, a script over the picture MENUBG.FLC.
// Two buttons play SHAPES.FLC and WINDOW.FLC (a click, or the keys 1 and
// 2); the pointer is an arrow, a ring over the first button and a frame over
// the second; R plays SHAPES.FLC through a routine of the script that uses
// the player's services; Q, or a click on the bar below, fades out and ends.
// ESC in one of the script's plays ends the demo; in the routine's play it
// ends that play, and the menu comes back.
#include <string>
#include <vector>

#include "tools/lib/Demo.h"

namespace tools {

// The menu's regions, in screen pixels: left, top, right, bottom.
struct DemoRegion {
  int left, top, right, bottom;
};
inline constexpr DemoRegion DEMO_SHAPES_BUTTON{60, 120, 300, 340};
inline constexpr DemoRegion DEMO_WINDOW_BUTTON{340, 120, 580, 340};
inline constexpr DemoRegion DEMO_QUIT_BAR{240, 380, 400, 440};
// The pointer's colours as the menu picture shows them (0..255 a component).
inline constexpr uint8_t DEMO_RING_RGB[3] = {252, 200, 0};
inline constexpr uint8_t DEMO_FRAME_RGB[3] = {0, 200, 252};

// MENUBG.FLC, then MENU.FLC; none when they could not be made.
std::vector<DemoFile> makeDemoMenu();
// The menu script's text, as `flick script build` reads it.
std::string demoMenuSource();

}  // namespace tools
