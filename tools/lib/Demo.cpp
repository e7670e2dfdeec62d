/*
 * Draws two animations frame by frame, encodes them with `writeAnimation` and adds the menu files.
 * `fullScreen` keeps its background indexes fixed and moves their colours through the palette,
 * while `centred` keeps one palette and changes the pixels. The frames are computed from the frame
 * number and a fixed seed, with no outside input.
 */
#include "tools/lib/Demo.h"

#include <cmath>
#include <cstdlib>

#include "tools/lib/AnimWriter.h"
#include "tools/lib/DemoMenu.h"

namespace tools {

namespace {

// Entries 16-79 cycle through a rainbow; 1-15 are fixed shape colours; 128-255 a grey ramp.
Rgb rainbow(double t);

Palette basePalette() {
  Palette p{};
  p[1] = Rgb{255, 255, 255};
  for (int i = 2; i < 16; ++i) p[i] = rainbow(double(i) / 14.0);
  for (int i = 128; i < 256; ++i) p[i] = Rgb{uint8_t((i - 128) * 2), uint8_t((i - 128) * 2), uint8_t((i - 128) * 2)};
  return p;
}

Rgb rainbow(double t) {
  // The sine spans 0 to 255 and repeats when t grows by 1. The three phases lie a third of a turn
  // apart, so the components peak in turn.
  auto wave = [&](double phase) { return uint8_t(127.5 + 127.5 * std::sin(t * 6.2831853 + phase)); };
  return Rgb{wave(0), wave(2.094), wave(4.189)};
}

void cycle(Palette& p, int step) {
  // Each step shifts the colours down one entry: at step 1 entry 16 gets what entry 17 had at step
  // 0. After 64 steps the cycle repeats.
  for (int i = 0; i < 64; ++i) p[16 + i] = rainbow(double((i + step) % 64) / 64.0);
}

void disc(Picture& pic, int cx, int cy, int r, uint8_t colour) {
  for (int y = std::max(0, cy - r); y < std::min<int>(pic.height, cy + r + 1); ++y)
    for (int x = std::max(0, cx - r); x < std::min<int>(pic.width, cx + r + 1); ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) pic.at(unsigned(x), unsigned(y)) = colour;
}

void box(Picture& pic, int x0, int y0, int w, int h, uint8_t colour) {
  // Clipping lets a box hang over an edge: the one in `fullScreen` starts at x = -60, where only
  // 60 of its 120 columns are drawn.
  for (int y = std::max(0, y0); y < std::min<int>(pic.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min<int>(pic.width, x0 + w); ++x) pic.at(unsigned(x), unsigned(y)) = colour;
}

// Bands of cycling colours behind bouncing shapes.
std::vector<AnimFrame> fullScreen() {
  std::vector<AnimFrame> frames;
  const int count = 90;
  for (int f = 0; f < count; ++f) {
    AnimFrame fr;
    fr.picture = Picture(640, 480);
    for (unsigned y = 0; y < 480; ++y)
      for (unsigned x = 0; x < 640; ++x) fr.picture.at(x, y) = uint8_t(16 + ((x + y) / 20) % 64);
    // The 90 frames make one full turn, so the discs would be back at their starting places at
    // frame 90 and the loop closes smoothly for them.
    double t = double(f) / count * 6.2831853;
    disc(fr.picture, 320 + int(220 * std::cos(t)), 240 + int(160 * std::sin(2 * t)), 60, 1);
    disc(fr.picture, 320 + int(200 * std::sin(t)), 240 + int(180 * std::cos(t)), 40, 5);
    box(fr.picture, (f * 7) % 640 - 60, 380, 120, 60, 9);
    fr.palette = basePalette();
    // Has to follow `basePalette`, which replaces the whole palette, entries 16-79 included.
    cycle(fr.palette, f);
    frames.push_back(std::move(fr));
  }
  return frames;
}

// A 320x200 window: a slow wipe, a burst of noise and a black frame.
std::vector<AnimFrame> centred() {
  std::vector<AnimFrame> frames;
  uint32_t seed = 12345;
  // The seed is shared by reference and runs on from frame to frame, so the four noise frames
  // differ. The values stay in 128-255, the grey ramp.
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(128 + (seed >> 16) % 128);
  };
  for (int f = 0; f < 40; ++f) {
    AnimFrame fr;
    fr.picture = Picture(320, 200);
    fr.palette = basePalette();
    if (f == 20) {
      // all black
    } else if (f >= 16 && f < 20) {
      for (auto& px : fr.picture.pixels) px = noise();
    } else {
      for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 320; ++x) fr.picture.at(x, y) = uint8_t(128 + (x / 3 + y) % 128);
      box(fr.picture, f * 8 % 320, 0, 16, 200, 3);
      box(fr.picture, 0, f * 5 % 200, 320, 6, 7);
      disc(fr.picture, 160, 100, 10 + f, uint8_t(1 + f % 15));
    }
    frames.push_back(std::move(fr));
  }
  return frames;
}

}  // namespace

std::vector<DemoFile> makeDemo() {
  std::vector<DemoFile> files;
  WriterOptions options;
  options.speed = 70;
  auto one = writeAnimation(fullScreen(), options);
  options.speed = 100;
  auto two = writeAnimation(centred(), options);
  // The menu script plays these files by name, so a rename here needs the same change in
  // DemoMenu.cpp. An animation that fails to encode is left out without a message.
  if (one.ok()) files.push_back({"SHAPES.FLC", std::move(one.file)});
  if (two.ok()) files.push_back({"WINDOW.FLC", std::move(two.file)});
  for (DemoFile& f : makeDemoMenu()) files.push_back(std::move(f));
  return files;
}

}  // namespace tools
