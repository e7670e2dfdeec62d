/*
 * Loads a PNG through libpng and reports failure as a message in the returned struct, not as an
 * exception. readPng owns the FILE and closes it whether or not readInto succeeds. Fields filled
 * before a failure stay set, so a caller has to check error first.
 */
#include "tests/support/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace testing_support {

namespace {

// libpng leaves by longjmp on errors: this frame holds only pointers.
bool readInto(FILE* file, PngContents* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Any later libpng error lands here with a nonzero setjmp result, so this one branch frees the
  // structs for all of them.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bitDepth = png_get_bit_depth(png, info);
  out->colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count))
    for (int i = 0; i < count; ++i)
      out->palette.insert(out->palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
  size_t rowBytes = png_get_rowbytes(png, info);
  // The row size comes from libpng because low bit depths are packed: 10 pixels of 1 bit take 2
  // bytes.
  out->pixels.resize(rowBytes * out->height);
  for (uint32_t y = 0; y < out->height; ++y) png_read_row(png, out->pixels.data() + y * rowBytes, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

PngContents readPng(const std::string& path) {
  PngContents c;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    c.error = "cannot open " + path;
    return c;
  }
  if (!readInto(f, &c)) c.error = "not a readable PNG: " + path;
  std::fclose(f);
  return c;
}

}  // namespace testing_support
