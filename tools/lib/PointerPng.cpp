/*
 * Loads a palette PNG through libpng into one index byte per pixel plus a flat palette. Failures
 * come back as text in the result's error, including those libpng raises by jumping out of its own
 * calls.
 */
#include "tools/lib/PointerPng.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "tools/lib/FileBytes.h"

namespace tools {

namespace {
// Lets the unique_ptr close the file on each return path.
struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

IndexedImage readIndexedPng(const std::string& path) {
  IndexedImage out;
  out.error = specialFileProblem(path);  // a FIFO would hold the open until a writer came
  if (!out.error.empty()) return out;
  std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    out.error = "cannot read " + path;
    return out;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    out.error = path + ": out of memory";
    return out;
  }
  // Declared before setjmp, so a jump back there does not skip its destructor.
  std::vector<png_bytep> rows;
  // An error in any libpng call below resumes here with a nonzero result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.pixels.clear();
    out.error = path + ": not a readable PNG";
    return out;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.error = path + ": not an indexed (palette) PNG";
    return out;
  }
  // Unpacks 1, 2 and 4-bit indexes to a byte each, which makes a row exactly width bytes long.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  png_read_update_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  // Checked before the allocation, which this caps at 16 MiB.
  if (out.width > 4096 || out.height > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.error = path + ": larger than 4096x4096";
    return out;
  }
  out.pixels.assign(size_t(out.width) * out.height, 0);
  rows.resize(out.height);
  // libpng writes straight into pixels through these row pointers.
  for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + size_t(y) * out.width;
  png_read_image(png, rows.data());
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count)) {
    for (int i = 0; i < count && i < 256; ++i) {
      out.palette[3 * i] = colours[i].red;
      out.palette[3 * i + 1] = colours[i].green;
      out.palette[3 * i + 2] = colours[i].blue;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace tools
