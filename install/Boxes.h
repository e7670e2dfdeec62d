#pragma once
// Frames, shadowed boxes and text on the installer's screen.
#include <cstdint>

#include "install/Installer.h"

namespace install {

inline constexpr uint8_t ATTR_FRAME = 0x1F;   // bright white on blue: the screen, and erasing
inline constexpr uint8_t ATTR_INFO = 0x2F;    // bright white on green
inline constexpr uint8_t ATTR_PANEL = 0x3F;   // bright white on cyan
inline constexpr uint8_t ATTR_ALERT = 0x4F;   // bright white on red
inline constexpr uint8_t ATTR_QUESTION = 0x6F;  // bright white on brown
inline constexpr uint8_t ATTR_SHADOW = 0x00;

// A double-line frame around the interior columns left to right - 1 and
// rows top to bottom; the cursor is left at (left, top).
void DrawFrame(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
// The frame with a black shadow one row down and two columns right.
void DrawShadowBox(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
// Spaces over exactly the cells DrawShadowBox covers.
void EraseShadowBox(Installer& in, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
// The MessageBuffer from (column, row), skipping characters outside 20h-7Fh;
// it stops at the screen's right edge.
void WriteText(Installer& in, uint8_t column, uint8_t row, uint8_t attribute);

}  // namespace install
