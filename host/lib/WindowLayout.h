#pragma once
// Where the 640x480 picture goes in a window or on a full screen: an integer
// scale with square pixels, centred, black around it.
namespace host {

struct PictureRect {
  int x = 0, y = 0, width = 640, height = 480;
  int scale = 1;  // 0: not a whole multiple (smooth scaling)
};

// The largest integer scale at which 640x480 fits in `width` x `height`; at least 1.
int fittingScale(int width, int height);

// The picture in an output of `width` x `height` at `scale`, reduced to the
// largest that fits when it does not (0: the largest that fits).
PictureRect placePicture(int width, int height, int scale);

// The largest 4:3 picture that fits, at any scale, centred (--smooth).
PictureRect fitPicture(int width, int height);

struct ScreenPoint {
  int x, y;
};
// A point of the output as a pixel of the 640x480 screen, clamped to it.
ScreenPoint screenPointAt(const PictureRect& picture, int x, int y);

}  // namespace host
