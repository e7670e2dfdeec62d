/*
 * Generates test pictures from a seeded generator and plain formulas. The order of the random
 * draws decides the result, so an added or moved draw changes what follows it for the same seed.
 * The animated sequences compute each frame from its number, not from the frame before.
 */
#include "tools/lib/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tools {

namespace {

// splitmix32: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  // The step is odd, so the state passes through all 2^32 values before it repeats.
  uint32_t next() {
    uint32_t z = (state_ += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
  }
  // Both ends are included and hi must not be below lo: range(-6, 6) takes the remainder by 13,
  // 0..12, and adds -6.
  int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

 private:
  uint32_t state_;
};

// 16 ramps of 16 shades each.
Palette rampPalette(double hueShift) {
  Palette p{};
  for (unsigned ramp = 0; ramp < 16; ++ramp) {
    // Ramps lie 0.39 radians apart, so sixteen of them nearly complete a turn of 6.28.
    const double hue = ramp * 0.39 + hueShift;
    for (unsigned shade = 0; shade < 16; ++shade) {
      const double light = shade / 15.0;
      auto component = [&](double phase) {
        // The sine is brought into 0..1 first, so the result stays within 0..255; shade 0 is black
        // in every ramp.
        return uint8_t(std::lround(255.0 * light * (0.5 + 0.5 * std::sin(hue + phase))));
      };
      p[ramp * 16 + shade] = {component(0.0), component(2.1), component(4.2)};
    }
  }
  return p;
}

// The centre in frame 0, its movement per frame, and a radius that is half the side when the shape
// is square.
struct Shape {
  int x, y, dx, dy, radius;
  uint8_t colour;
  bool round;
};

}  // namespace

Picture noisePicture(uint16_t width, uint16_t height, uint32_t seed) {
  Random rng(seed);
  Picture p(width, height);
  for (uint8_t& px : p.pixels) px = uint8_t(rng.next());
  return p;
}

Palette randomPalette(uint32_t seed) {
  Random rng(seed);
  Palette p{};
  for (Rgb& c : p) c = {uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next())};
  return p;
}

std::vector<AnimFrame> cartoonFrames(uint16_t width, uint16_t height, unsigned count, uint32_t seed) {
  Random rng(seed);
  std::vector<Shape> shapes(6);
  // Braces evaluate their items left to right, which fixes the order of the draws. Colours come
  // from ramps 2 to 15, shades 8 to 14.
  for (Shape& s : shapes)
    s = {rng.range(0, width - 1), rng.range(0, height - 1), rng.range(-6, 6), rng.range(-4, 4),
         rng.range(6, std::max(7, width / 8)), uint8_t(rng.range(2, 15) * 16 + rng.range(8, 14)),
         rng.next() % 2 == 0};
  const Palette palette = rampPalette(0.0);
  std::vector<AnimFrame> frames;
  for (unsigned f = 0; f < count; ++f) {
    AnimFrame frame{Picture(width, height), palette};
    Picture& p = frame.picture;
    // At height 480 the sky ends at row 320 and its eight bands run from index 20 in row 0 to 27
    // in row 319.
    for (unsigned y = 0; y < height; ++y)  // sky bands above a flat ground
      for (unsigned x = 0; x < width; ++x)
        p.at(x, y) = y < height * 2 / 3 ? uint8_t(16 + 4 + (y * 8 / std::max(1, height * 2 / 3))) : uint8_t(32 + 6);
    for (const Shape& s : shapes) {
      const int cx = s.x + s.dx * int(f);
      const int cy = s.y + s.dy * int(f);
      for (int y = cy - s.radius - 1; y <= cy + s.radius + 1; ++y)
        for (int x = cx - s.radius - 1; x <= cx + s.radius + 1; ++x) {
          // Shapes do not bounce, so they may lie partly or wholly outside the picture.
          if (x < 0 || y < 0 || x >= width || y >= height) continue;
          // The rounded straight-line distance gives a disc, the larger of the two axis distances
          // a square.
          const int d = s.round ? int(std::lround(std::hypot(x - cx, y - cy))) : std::max(std::abs(x - cx), std::abs(y - cy));
          if (d <= s.radius) p.at(x, y) = d >= s.radius - 1 ? 1 : s.colour;  // a dark outline
        }
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<AnimFrame> ditheredFrames(uint16_t width, uint16_t height, unsigned count, uint32_t seed) {
  static constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Random rng(seed);
  const double fx = 0.01 + rng.range(0, 100) / 5000.0;
  const double fy = 0.01 + rng.range(0, 100) / 5000.0;
  std::vector<AnimFrame> frames;
  for (unsigned f = 0; f < count; ++f) {
    AnimFrame frame{Picture(width, height), rampPalette(f * 0.02)};
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x) {
        const double t = f * 0.15;
        // Pixels move with t while the palette's hue shifts as well, so both change from frame to
        // frame.
        const double v = 0.5 + 0.25 * std::sin(x * fx + t) + 0.25 * std::cos(y * fy - t * 0.7);  // 0..1
        // For v = 0.55 the level is 132 - 7.5 plus the matrix value: values 0 to 3 stay below 128
        // and give shade 7, the other twelve give shade 8.
        const double level = v * 15.0 * 16.0 + BAYER[y % 4][x % 4] - 7.5;               // in 16ths of a shade
        const int shade = std::clamp(int(level / 16.0), 0, 15);
        // Makes diagonal bands, each using one ramp.
        const int ramp = int((x * 3 + y * 2) / std::max(1, (width + height) / 2)) % 16;
        frame.picture.at(x, y) = uint8_t(ramp * 16 + shade);
      }
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace tools
