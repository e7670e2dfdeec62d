/*
 * Turns a GIF held in memory into full-screen RGBA frames with a delay for each. imageSizeProblem
 * first walks the raw blocks to check the declared sizes; then giflib decodes the whole file,
 * fetching its bytes through readBytes. readGif draws the images in order onto one canvas, stores
 * a copy after each, and then applies that image's disposal to ready the canvas for the next. Once
 * DGifOpen has succeeded, each way out goes through DGifCloseFile.
 */
#include "tools/lib/import/GifReader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "tools/lib/import/FlicReader.h"

namespace tools {

namespace {

struct Input {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// The read callback for giflib. Near the end of the data it returns fewer bytes than wanted, which
// giflib treats as a read error. `pos` never passes the end, so the subtraction cannot wrap.
int readBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* in = static_cast<Input*>(gif->UserData);
  const size_t n = std::min(size_t(wanted < 0 ? 0 : wanted), in->bytes.size() - in->pos);
  std::memcpy(out, in->bytes.data() + in->pos, n);
  in->pos += n;
  return int(n);
}

std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unreadable GIF";
}

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

// Clips the rectangle to the canvas, since an image may lie partly or wholly outside the screen.
void fillRect(RgbaPicture& canvas, int left, int top, int width, int height, Colour c) {
  for (int y = std::max(top, 0); y < std::min(top + height, int(canvas.height)); ++y)
    for (int x = std::max(left, 0); x < std::min(left + width, int(canvas.width)); ++x) {
      uint8_t* p = &canvas.rgba[(size_t(y) * canvas.width + size_t(x)) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
}

constexpr unsigned MAX_SIDE = 4096;

// giflib allocates each image's raster from its descriptor before it reads
// a pixel: the descriptors are read first, so that a short file cannot
// claim gigabytes. Empty when every image is at most MAX_SIDE a side and
// all of them together fit MAX_DECODED_BYTES.
std::string imageSizeProblem(std::span<const uint8_t> f) {
  auto le16 = [&](size_t at) { return at + 1 < f.size() ? unsigned(f[at] | f[at + 1] << 8) : 0u; };
  // Size in bytes of the colour table a flags byte announces: 0x81 gives 3 << 2 = 12, four RGB
  // entries; with the top bit clear there is no table.
  auto tableSize = [](uint8_t flags) { return (flags & 0x80) ? size_t(3) << ((flags & 7) + 1) : 0; };
  // Passes over data sub-blocks; false when the file ends first.
  auto skipBlocks = [&](size_t& at) {
    while (at < f.size() && f[at] != 0) at += size_t(f[at]) + 1;
    // Also steps over the zero length byte that ends the sub-blocks.
    return at++ < f.size();
  };
  if (f.size() < 13) return {};  // giflib reports it
  // The signature takes 6 bytes and the screen descriptor 7; its flags, at offset 10, tell whether
  // a global colour table follows.
  size_t at = 13 + tableSize(f[10]);
  unsigned image = 0;
  uint64_t pixels = 0;
  while (at < f.size()) {
    const uint8_t kind = f[at];
    if (kind == 0x21) {  // an extension: its label, then sub-blocks
      at += 2;
      if (!skipBlocks(at)) break;
    } else if (kind == 0x2C) {  // an image: descriptor, local table, code size, sub-blocks
      ++image;
      const unsigned w = le16(at + 5), h = le16(at + 7);
      if (w > MAX_SIDE || h > MAX_SIDE)
        return "image " + std::to_string(image) + " is " + std::to_string(w) + "x" + std::to_string(h) +
               ", larger than 4096x4096";
      pixels += uint64_t(w) * h;
      if (pixels > MAX_DECODED_BYTES) return "the images are more than flick holds at once (1 GB)";
      if (at + 9 >= f.size()) break;
      // Ten bytes of separator and descriptor, the local table if there is one, and the code size
      // byte.
      at += 10 + tableSize(f[at + 9]) + 1;
      if (!skipBlocks(at)) break;
    } else {
      break;  // the trailer, or something giflib will report
    }
  }
  return {};
}

}  // namespace

bool isGif(std::span<const uint8_t> file) {
  return file.size() >= 6 && (std::memcmp(file.data(), "GIF87a", 6) == 0 || std::memcmp(file.data(), "GIF89a", 6) == 0);
}

GifReading readGif(std::span<const uint8_t> file) {
  GifReading out;
  if (!(out.error = imageSizeProblem(file)).empty()) return out;
  Input input{file, 0};
  int code = 0;
  GifFileType* gif = DGifOpen(&input, readBytes, &code);
  if (!gif) {
    out.error = gifError(code);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = gifError(gif->Error);
    DGifCloseFile(gif, &code);
    return out;
  }
  const int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0 || unsigned(width) > MAX_SIDE || unsigned(height) > MAX_SIDE || gif->ImageCount <= 0) {
    out.error = width <= 0 || height <= 0 ? "empty logical screen"
                : gif->ImageCount <= 0    ? "no images"
                                          : "screen too large";
    DGifCloseFile(gif, &code);
    return out;
  }
  // Each stored frame is a full screen at four bytes a pixel, however small its image: at 640x480
  // (1228800 bytes) 873 images fit and 874 do not.
  if (uint64_t(gif->ImageCount) * uint64_t(width) * uint64_t(height) * 4 > MAX_DECODED_BYTES) {
    out.error = std::to_string(gif->ImageCount) + " images of " + std::to_string(width) + "x" +
                std::to_string(height) + " are more than flick holds at once (1 GB)";
    DGifCloseFile(gif, &code);
    return out;
  }
  // Stays black when there is no global table or the background index lies outside it.
  Colour background;
  if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
    background = {c.Red, c.Green, c.Blue};
  }
  RgbaPicture canvas{uint16_t(width), uint16_t(height), std::vector<uint8_t>(size_t(width) * height * 4)};
  fillRect(canvas, 0, 0, width, height, background);

  for (int i = 0; i < gif->ImageCount && out.error.empty(); ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // These values stand when an image has no graphics control block, as the call below then
    // leaves `gcb` alone: no disposal, no delay, no transparent index.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) {
      out.error = "image " + std::to_string(i + 1) + " has no colour table";
      break;
    }
    // Has to be taken before the image is drawn. For the other disposal modes it stays empty,
    // which saves copying the canvas.
    const RgbaPicture before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : RgbaPicture{};
    for (int y = 0; y < d.Height; ++y) {
      const int sy = d.Top + y;
      if (sy < 0 || sy >= height) continue;
      for (int x = 0; x < d.Width; ++x) {
        const int sx = d.Left + x;
        const int index = image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
        if (sx < 0 || sx >= width || index == gcb.TransparentColor) continue;
        Colour c;
        // An index beyond the colour table is drawn black instead of reading past the table.
        if (index < map->ColorCount) c = {map->Colors[index].Red, map->Colors[index].Green, map->Colors[index].Blue};
        uint8_t* p = &canvas.rgba[(size_t(sy) * size_t(width) + size_t(sx)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
      }
    }
    // Stored before disposal, which affects only what the next image is drawn over.
    out.frames.push_back(canvas);
    // GIF delays are in hundredths of a second.
    out.delaysMs.push_back(unsigned(std::max(gcb.DelayTime, 0)) * 10);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) fillRect(canvas, d.Left, d.Top, d.Width, d.Height, background);
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
  }
  DGifCloseFile(gif, &code);
  return out;
}

}  // namespace tools
