/*
 * Reads a PNG file with libpng into one of two layouts: palette indices at one byte a pixel, or
 * RGBA at four. readPngFile opens the file, checks the signature and calls decode, which sets up
 * the conversions and fills the PngImage. A libpng error goes through onError, which saves the
 * message in Source and jumps back into decode to clean up.
 */
#include "tools/lib/import/PngReader.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace tools {

namespace {

constexpr uint32_t MAX_SIDE = 16384;  // refuse absurd sizes before allocating

// Handed to libpng as its error pointer, so onError can reach it; `out` points to the picture
// owned by readPngFile.
struct Source {
  PngImage* out;
  char message[200];
};

// libpng requires that an error handler does not return, hence the jump. The text is copied first,
// cut to 199 characters if longer.
void onError(png_structp png, png_const_charp message) {
  auto* s = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor lives in this
// frame; the picture goes into `source->out`.
bool decode(Source* source, std::FILE* file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep* rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width > MAX_SIDE || height > MAX_SIDE) png_error(png, "picture larger than 16384x16384");
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  PngImage& out = *source->out;
  out.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (out.indexed) {
    if (depth < 8) png_set_packing(png);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count))
      for (int i = 0; i < count && i < 256; ++i)
        out.palette[size_t(i)] = {colours[i].red, colours[i].green, colours[i].blue};
  } else {
    // `colourType` is the type in the file, not the converted one: 16-bit grey is cut to 8 bits,
    // spread to RGB and given a 0xFF fourth byte. Transparency from a tRNS chunk becomes the alpha
    // instead.
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  // Must follow the conversion settings and precede png_get_rowbytes, which otherwise reports the
  // file's row size.
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  if (stride != size_t(width) * (out.indexed ? 1 : 4)) png_error(png, "unexpected row layout");
  out.width = width;
  out.height = height;
  bool allocated = true;
  try {
    out.pixels.resize(stride * height);
    rows = new png_bytep[height];
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  // Raised after the catch block has ended, so that the longjmp does not leave an active exception
  // handler.
  if (!allocated) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + y * stride;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  delete[] rows;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

PngImage readPngFile(const std::string& path) {
  PngImage image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    image.error = std::strerror(errno);
    return image;
  }
  unsigned char signature[8] = {};
  const bool isPng = std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
  // decode expects to read the signature itself, so the file goes back to its start.
  std::rewind(file);
  // The initial message stands if decode fails without onError having run, as when a libpng struct
  // cannot be created.
  Source source{&image, "out of memory"};
  bool ok = false;
  if (isPng) {
    ok = decode(&source, file);
  } else {
    std::snprintf(source.message, sizeof source.message, "not a PNG file");
  }
  std::fclose(file);
  if (!ok) {
    // Drops any half-decoded picture, so a failed result carries nothing but its error.
    image = PngImage{};
    image.error = source.message;
  }
  return image;
}

}  // namespace tools
