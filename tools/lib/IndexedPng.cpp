/*
 * Encodes 8-bit pixels as a PNG in memory through libpng. Both public functions empty `out`,
 * refuse sizes below 1 and call `encode` with a Target that lives in their own frame, so its
 * message survives the jump that onError makes. libpng hands finished bytes to appendBytes, and a
 * failure clears whatever was stored.
 */
#include "tools/lib/IndexedPng.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <new>

namespace tools {

namespace {

struct Target {
  // Not owned; it points to the caller's vector.
  std::vector<uint8_t>* out;
  char message[200];
};

void appendBytes(png_structp png, png_bytep data, size_t length) {
  auto* t = static_cast<Target*>(png_get_io_ptr(png));
  // The exception is fully handled before png_error jumps away, since a longjmp out of the catch
  // block would skip its cleanup.
  bool stored = true;
  try {
    t->out->insert(t->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

// Given explicitly because libpng's default flush would treat the io pointer as a FILE.
void noFlush(png_structp) {}

void onError(png_structp png, png_const_charp message) {
  auto* t = static_cast<Target*>(png_get_error_ptr(png));
  // Cuts the text to 199 characters; libpng requires that this handler does not return.
  snprintf(t->message, sizeof t->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame, so it only takes pointers.
// `palette` null: the pixels are red, green, blue triples.
bool encode(Target* target, const uint8_t* pixels, int width, int height, const uint8_t* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, target, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Errors raised later come back here with setjmp nonzero. `png` and `info` must not be
  // reassigned after this point, or their values would be indeterminate.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, target, appendBytes, noFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    png_set_PLTE(png, info, colours, 256);
  }
  // Dumps are written at every frame: favour speed over size.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  // For a width of 640, a row is 640 bytes with a palette and 1920 without.
  const size_t stride = size_t(width) * (palette ? 1 : 3);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encodeIndexedPng(const uint8_t* pixels, int width, int height, std::span<const uint8_t, 768> palette,
                             std::vector<uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0) return "empty picture";
  // The preset message serves failures where onError was not called.
  Target target{&out, "out of memory"};
  if (!encode(&target, pixels, width, height, palette.data())) {
    out.clear();
    return target.message;
  }
  return {};
}

std::string encodeRgbPng(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0) return "empty picture";
  Target target{&out, "out of memory"};
  // The null palette selects triples, so `pixels` must hold 3 * width * height bytes.
  if (!encode(&target, pixels, width, height, nullptr)) {
    out.clear();
    return target.message;
  }
  return {};
}

}  // namespace tools
