/*
 * Encodes frames through giflib into a vector in memory. encodeGif writes the screen with the
 * first frame's palette, then the loop extension, then one image per frame through putFrame.
 * Images are left in place and drawn over each other, which is why `changed` may cut a frame down
 * to a rectangle. `ok` carries the first failure forward and stops further writing; the encoder is
 * closed either way, and the bytes are dropped on error.
 */
#include "tools/lib/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>

namespace tools {

namespace {

int appendOutput(GifFileType* gif, const GifByteType* bytes, int n) {
  // UserData is the vector given to EGifOpen; returning `n` tells giflib that everything was
  // taken.
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

struct MapDelete {
  void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDelete>;

ColourMap colourMap(const Palette& palette) {
  GifColorType colours[256];
  for (size_t i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  // giflib copies the colours, so the local array may go; the result is null when allocation
  // fails.
  return ColourMap(GifMakeMapObject(256, colours));
}

struct Rect {
  unsigned left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs (1x1 when none do:
// a GIF image cannot be empty).
Rect changed(const Picture& from, const Picture& to) {
  // The bounds start inside out, so the first difference sets all four. Differences at (3, 5) and
  // (7, 2) give left 3, top 2, width 5, height 4. Both pictures must have the same size.
  unsigned x0 = to.width, y0 = to.height, x1 = 0, y1 = 0;
  for (unsigned y = 0; y < to.height; ++y)
    for (unsigned x = 0; x < to.width; ++x)
      if (from.at(x, y) != to.at(x, y)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x0 > x1) return {0, 0, 1, 1};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool putFrame(GifFileType* gif, const Picture& p, Rect r, const ColorMapObject* local, int delayCs) {
  GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delayCs, NO_TRANSPARENT_COLOR};
  GifByteType ext[4];
  // The graphics control extension applies to the image that follows, so it must be written before
  // the descriptor.
  const size_t n = EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) != GIF_OK) return false;
  if (EGifPutImageDesc(gif, int(r.left), int(r.top), int(r.width), int(r.height), false, local) != GIF_OK) return false;
  std::vector<GifPixelType> line(r.width);
  for (unsigned y = r.top; y < r.top + r.height; ++y) {
    // EGifPutLine takes a non-const buffer, so it gets a copy of the row.
    std::copy_n(p.row(y).begin() + r.left, r.width, line.begin());
    if (EGifPutLine(gif, line.data(), int(r.width)) != GIF_OK) return false;
  }
  return true;
}

bool putLoop(GifFileType* gif) {
  static const GifByteType NETSCAPE[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // Sub-block id 1, then a 16-bit repeat count where 0 means without end.
  static const GifByteType FOREVER[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof NETSCAPE, NETSCAPE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof FOREVER, FOREVER) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

GifWritten encodeGif(std::span<const AnimFrame> frames, unsigned delayMs) {
  GifWritten out;
  if (frames.empty()) {
    out.error = "no frames";
    return out;
  }
  int code = 0;
  GifFileType* gif = EGifOpen(&out.file, appendOutput, &code);
  if (!gif) {
    out.error = GifErrorString(code);
    return out;
  }
  // Delays and looping are extensions of GIF89a, so the version is set before the header goes out.
  EGifSetGifVersion(gif, true);
  // 33 ms becomes 38 / 10 = 3; 4 ms would become 0 and is raised to 1.
  const int delayCs = int(std::max(1u, (delayMs + 5) / 10));
  const Palette& global = frames[0].palette;
  ColourMap globalMap = colourMap(global);
  const Picture& first = frames[0].picture;
  bool ok =
      globalMap && EGifPutScreenDesc(gif, first.width, first.height, 8, 0, globalMap.get()) == GIF_OK && putLoop(gif);
  for (size_t i = 0; ok && i < frames.size(); ++i) {
    const AnimFrame& f = frames[i];
    const bool samePalette = i > 0 && f.palette == frames[i - 1].palette;
    // With a new palette, equal indexes no longer mean equal colours, so the whole picture is
    // drawn again.
    const Rect r = samePalette ? changed(frames[i - 1].picture, f.picture) : Rect{0, 0, first.width, first.height};
    ColourMap local = f.palette == global ? nullptr : colourMap(f.palette);
    // A null `local` is fine when the global table serves; otherwise it means the map could not be
    // made.
    ok = (f.palette == global || local) && putFrame(gif, f.picture, r, local.get(), delayCs);
  }
  if (!ok) out.error = GifErrorString(gif->Error);
  // `gif` must not be used after this; a close error is reported only when nothing failed earlier.
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) out.error = GifErrorString(code);
  if (!out.ok()) out.file.clear();
  return out;
}

}  // namespace tools
