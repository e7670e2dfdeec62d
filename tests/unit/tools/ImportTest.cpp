/*
 * Tests the way from PNG, GIF and FLIC files to animation frames, and on to a packed file with its
 * speed. The inputs are made on the spot, PNGs with the project's encoders and GIFs through
 * giflib, and mostly pass through temporary directories. Where the importer may choose the
 * palette, the tests compare the colours that pixels show, not their indices; indexed PNGs must
 * keep their indices. Refusals are checked by their messages, and the last test sends frames
 * through the GIF writer and back.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/support/TempDir.h"
#include "tools/lib/GifWriter.h"
#include "tools/lib/IndexedPng.h"
#include "tools/lib/SamplePictures.h"
#include "tools/lib/import/GifReader.h"
#include "tools/lib/import/Import.h"
#include "tools/lib/import/Pack.h"

using namespace tools;
using testing_support::TempDir;

namespace {

// The encoder wants the palette as flat r, g, b bytes and returns an empty text on success. The
// check is an EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> indexedPng(const AnimFrame& f) {
  std::array<uint8_t, 768> palette;
  for (size_t i = 0; i < 256; ++i)
    palette[i * 3] = f.palette[i].r, palette[i * 3 + 1] = f.palette[i].g, palette[i * 3 + 2] = f.palette[i].b;
  std::vector<uint8_t> out;
  EXPECT_EQ(encodeIndexedPng(f.picture.pixels.data(), f.picture.width, f.picture.height, palette, out), "");
  return out;
}

// Pixels lie row by row, three bytes each; at() takes the pixel number, not a byte offset, and
// does not check it.
struct RgbPicture {
  unsigned width, height;
  std::vector<uint8_t> rgb;
  Rgb at(size_t i) const { return {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]}; }
};

std::vector<uint8_t> rgbPng(const RgbPicture& p) {
  std::vector<uint8_t> out;
  EXPECT_EQ(encodeRgbPng(p.rgb.data(), int(p.width), int(p.height), out), "");
  return out;
}

// A smooth picture of thousands of colours that moves with `t`.
RgbPicture gradient(unsigned w, unsigned h, unsigned t) {
  RgbPicture p{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      uint8_t* c = &p.rgb[(size_t(y) * w + x) * 3];
      // At 64x48 red differs in every column and green in every row, so the 3072 pixels have 3072
      // colours, far more than a palette holds. Red wraps: with t = 8 it falls back to 0 at x =
      // 56.
      c[0] = uint8_t((x + t) * 4), c[1] = uint8_t(y * 4), c[2] = uint8_t((x + y) * 2);
    }
  return p;
}

// The worst value is the largest difference in a single component; the mean first averages the
// three components of a pixel, then all pixels.
struct Errors {
  int worst = 0;
  double mean = 0;
  double worstMiss = 0;  // how much nearer the best palette entry lies than the one given
};

double distance(Rgb a, Rgb b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// How far each pixel's colour lies from the picture's, per component.
Errors errors(const AnimFrame& f, const RgbPicture& want) {
  Errors e;
  // Both pictures must have the same size, and not be empty, because the mean is divided by the
  // pixel count.
  for (size_t i = 0; i < f.picture.pixels.size(); ++i) {
    const Rgb got = f.palette[f.picture.pixels[i]], w = want.at(i);
    const int d[3] = {std::abs(got.r - w.r), std::abs(got.g - w.g), std::abs(got.b - w.b)};
    e.worst = std::max({e.worst, d[0], d[1], d[2]});
    e.mean += (d[0] + d[1] + d[2]) / 3.0;
    double best = 1e9;
    // Searching the whole palette separates a bad choice of entry from a bad palette: a pixel 10
    // away whose nearest entry is 7 away has a miss of 3, however far off both are.
    for (const Rgb& c : f.palette) best = std::min(best, distance(c, w));
    e.worstMiss = std::max(e.worstMiss, distance(got, w) - best);
  }
  e.mean /= double(f.picture.pixels.size());
  return e;
}

TEST(PngImport, IndexedPicturesOfAFolderAreTakenAsTheyAreInNameOrder) {
  TempDir dir;
  const auto frames = cartoonFrames(48, 30, 3, 4);
  // The files are written out of order and one has an upper-case extension, so the order must come
  // from the names; the text file must be passed over.
  dir.write("b.png", indexedPng(frames[1]));
  dir.write("c.PNG", indexedPng(frames[2]));
  dir.write("a.png", indexedPng(frames[0]));
  dir.write("notes.txt", std::vector<uint8_t>{'x'});
  Imported in = importAnimation({dir.path()}, {});
  ASSERT_TRUE(in.ok()) << in.error;
  // This compares indices and palettes too, so indexed pictures must not be quantised again.
  EXPECT_EQ(in.frames, frames);
  // A PNG has no frame delay, so the speed stays unset and the packer has to choose one.
  EXPECT_FALSE(in.speedMs);
}

TEST(PngImport, TrueColourOfFewColoursKeepsThemExactly) {
  TempDir dir;
  // Six pixels but only four colours, which fit a palette without any loss.
  RgbPicture p{3, 2, {10, 20, 30, 200, 100, 0, 10, 20, 30, 1, 2, 3, 200, 100, 0, 255, 255, 255}};
  Imported in = importAnimation({dir.write("one.png", rgbPng(p))}, {});
  ASSERT_TRUE(in.ok()) << in.error;
  ASSERT_EQ(in.frames.size(), 1u);
  EXPECT_EQ(errors(in.frames[0], p).worst, 0);
}

TEST(PngImport, TrueColourIsQuantisedToOneSharedPaletteOrOnePerFrame) {
  TempDir dir;
  std::vector<RgbPicture> pictures;
  std::vector<std::string> files;
  // Each picture is shifted by 8 more columns, so the frames differ in the red they need.
  for (unsigned t = 0; t < 3; ++t) {
    pictures.push_back(gradient(64, 48, t * 8));
    files.push_back(dir.write("f" + std::to_string(t) + ".png", rgbPng(pictures.back())));
  }
  for (auto choice : {PaletteChoice::Shared, PaletteChoice::PerFrame})
    for (auto dither : {Dithering::None, Dithering::FloydSteinberg}) {
      ImportOptions o;
      o.quantise = {choice, dither};
      Imported in = importAnimation(files, o);
      ASSERT_TRUE(in.ok()) << in.error;
      ASSERT_EQ(in.frames.size(), 3u);
      // Without dithering every pixel gets (about) the nearest colour of the
      // palette chosen; dithering trades that for the error over an area.
      for (size_t i = 0; i < 3; ++i) {
        const Errors e = errors(in.frames[i], pictures[i]);
        if (dither == Dithering::None) {
          EXPECT_LE(e.worstMiss, 6.0) << i;
        }
        // These limits hold with dithering as well, where a pixel may rightly get an entry that is
        // not the nearest.
        EXPECT_LE(e.worst, 32) << i;
        EXPECT_LE(e.mean, 8.0) << i;
      }
      // A shared palette must be identical in all three frames. With one per frame, the first and
      // the last are compared because their gradients lie furthest apart.
      if (choice == PaletteChoice::Shared) {
        EXPECT_EQ(in.frames[0].palette, in.frames[1].palette);
        EXPECT_EQ(in.frames[0].palette, in.frames[2].palette);
      } else {
        EXPECT_NE(in.frames[0].palette, in.frames[2].palette);
      }
    }
}

TEST(PngImport, RefusesWhatItCannotTakeWithTheFileNamed) {
  TempDir dir;
  const std::string a = dir.write("a.png", rgbPng(gradient(4, 4, 0)));
  const std::string b = dir.write("b.png", rgbPng(gradient(3, 3, 0)));
  // This one is indexed while a.png is true colour, so sizes must be compared across both kinds of
  // PNG.
  const std::string c = dir.write("c.png", indexedPng({Picture(3, 3), {}}));
  const std::string wide = dir.write("wide.png", rgbPng(gradient(700, 2, 0)));
  const std::string text = dir.write("x.txt", std::vector<uint8_t>(200, 'x'));
  std::vector<uint8_t> cutBytes = indexedPng({Picture(3, 3), {}});
  // The signature and the header chunk take 8 + 25 = 33 bytes, so the cut falls within the chunk
  // after them.
  cutBytes.resize(40);
  const std::string cut = dir.write("cut.png", cutBytes);
  std::vector<uint8_t> bigFlc(128, 0);
  // The fields are stored low byte first: 0x20, 3 is 0x0320 = 800 and 0x58, 2 is 0x0258 = 600.
  bigFlc[4] = 0x12, bigFlc[5] = 0xAF, bigFlc[6] = 1, bigFlc[8] = 0x20, bigFlc[9] = 3, bigFlc[10] = 0x58, bigFlc[11] = 2;
  const std::string big = dir.write("big.flc", bigFlc);  // 800x600: refused before any frame is read
  TempDir empty;
  struct Case {
    std::vector<std::string> inputs;
    std::string error;
  };
  // The same text file gets two messages: alone it could have been any supported kind, but in a
  // list of several inputs only PNGs are accepted.
  const Case cases[] = {
      {{a, b}, b + ": picture 2 is 3x3, not 4x4 like the first"},
      {{a, c}, c + ": picture 2 is 3x3, not 4x4 like the first"},
      {{wide}, wide + ": pictures of 700x2 are larger than the 640x480 screen (give --size)"},
      {{text}, text + ": not a PNG, GIF, FLI or FLC file"},
      {{big}, big + ": pictures of 800x600 are larger than the 640x480 screen (give --size)"},
      {{a, text}, text + ": not a PNG file"},
      {{empty.path()}, empty.path() + ": no PNG files in the folder"},
      {{a, empty.path()}, empty.path() + ": a folder can only be the one input"},
      {{dir.path() + "/missing.png"}, "cannot read " + dir.path() + "/missing.png: No such file or directory"},
  };
  for (const Case& k : cases) EXPECT_EQ(importAnimation(k.inputs, {}).error, k.error);
  // For the cut file any error will do; its wording is left open.
  EXPECT_NE(importAnimation({cut}, {}).error, "");
}

TEST(PngImport, SizeScalesEveryPicture) {
  TempDir dir;
  Picture p(2, 2);
  p.pixels = {1, 2, 3, 4};
  ImportOptions o;
  // Only the width doubles, so each index appears twice in its row. Indices must be repeated, not
  // blended, because a value between two of them is an unrelated colour.
  o.width = 4, o.height = 2;
  Imported in = importAnimation({dir.write("p.png", indexedPng({p, {}}))}, o);
  ASSERT_TRUE(in.ok()) << in.error;
  EXPECT_EQ(in.frames[0].picture.pixels, (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4}));
}

// A GIF written with giflib as other programs write one.
class GifMaker {
 public:
  // Giflib keeps the address of out_ and hands it to append() as UserData, so a GifMaker must stay
  // where it was built. The colour count must be a power of two, or GifMakeMapObject returns null.
  explicit GifMaker(int w, int h, std::vector<GifColorType> global) {
    gif_ = EGifOpen(&out_, append, &code_);
    // The 89a version is the one that has the control extension written by image(). It has to be
    // set before the screen descriptor, since that call writes the file's signature.
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = GifMakeMapObject(int(global.size()), global.data());
    EGifPutScreenDesc(gif_, w, h, 8, 0, map);
    // Giflib has made its own copy of the map by now, so this one is freed here.
    GifFreeMapObject(map);
  }
  // Adds one image; pixels must hold w * h indices. The delay is in hundredths of a second, so 10
  // means 100 ms. Without a local table the indices refer to the global one.
  void image(int left, int top, int w, int h, std::vector<GifPixelType> pixels, int disposal, int delay,
             int transparent = NO_TRANSPARENT_COLOR, std::vector<GifColorType> local = {}) {
    GraphicsControlBlock gcb{disposal, false, delay, transparent};
    GifByteType ext[4];
    // The control extension applies to the image that follows it, so it has to go out before the
    // descriptor.
    EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, ext)), ext);
    ColorMapObject* map = local.empty() ? nullptr : GifMakeMapObject(int(local.size()), local.data());
    EGifPutImageDesc(gif_, left, top, w, h, false, map);
    if (map) GifFreeMapObject(map);
    for (int y = 0; y < h; ++y) EGifPutLine(gif_, pixels.data() + y * w, w);
  }
  // Closing writes the end of the file and frees gif_, so out_ is complete only after it, and
  // neither image() nor finish() may be called again.
  std::vector<uint8_t> finish() {
    EGifCloseFile(gif_, &code_);
    return out_;
  }

 private:
  // Giflib takes a plain function pointer, hence static. It treats a return value other than n as
  // a failed write.
  static int append(GifFileType* g, const GifByteType* b, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(g->UserData);
    out->insert(out->end(), b, b + n);
    return n;
  }
  std::vector<uint8_t> out_;
  GifFileType* gif_ = nullptr;
  int code_ = 0;
};

constexpr GifColorType BLACK{0, 0, 0}, RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255},
    YELLOW{255, 255, 0};

TEST(GifImport, ComposesDisposalTransparencyAndLocalPalettes) {
  GifMaker g(4, 2, {BLACK, RED, GREEN, BLUE});
  g.image(0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, DISPOSE_DO_NOT, 10);
  // The local table makes index 1 yellow, so pixel 1 turns yellow while pixel 2 keeps the red
  // below it. The disposal takes effect only before the next image is drawn.
  g.image(1, 0, 2, 1, {1, 0}, DISPOSE_PREVIOUS, 10, 0, {WHITE, YELLOW});  // index 0 transparent
  g.image(0, 1, 1, 1, {3}, DISPOSE_BACKGROUND, 20);
  g.image(3, 1, 1, 1, {2}, DISPOSE_DO_NOT, 10);
  TempDir dir;
  Imported in = importAnimation({dir.write("a.gif", g.finish())}, {});
  ASSERT_TRUE(in.ok()) << in.error;
  // The delays are 100, 100, 200 and 100 ms, and the commonest one becomes the speed of the whole
  // animation.
  EXPECT_EQ(in.speedMs, 100u);
  const Rgb r{255, 0, 0}, y{255, 255, 0}, b{0, 0, 255}, k{0, 0, 0}, gr{0, 255, 0};
  const std::vector<std::vector<Rgb>> want = {
      {r, r, r, r, r, r, r, r},
      {r, y, r, r, r, r, r, r},   // transparency keeps the red beside it
      {r, r, r, r, b, r, r, r},   // the previous picture restored first
      {r, r, r, r, k, r, r, gr},  // the blue cleared to the background colour
  };
  ASSERT_EQ(in.frames.size(), want.size());
  // Colours are looked up through each frame's palette, as the importer is free to number them
  // differently from the GIF.
  for (size_t i = 0; i < want.size(); ++i)
    for (size_t p = 0; p < 8; ++p)
      EXPECT_EQ(in.frames[i].palette[in.frames[i].picture.pixels[p]], want[i][p])
          << "frame " << i + 1 << " pixel " << p;
}

TEST(Pack, TheSpeedIsGivenTheInputsOwnOrTheDefault) {
  GifMaker g(2, 1, {BLACK, RED});
  g.image(0, 0, 2, 1, {1, 0}, DISPOSE_DO_NOT, 4);
  g.image(0, 0, 2, 1, {0, 1}, DISPOSE_DO_NOT, 4);
  g.image(0, 0, 2, 1, {1, 1}, DISPOSE_DO_NOT, 9);
  TempDir dir;
  const std::string gif = dir.write("a.gif", g.finish());
  const std::string png = dir.write("a.png", indexedPng({Picture(2, 1), {}}));
  struct Case {
    std::string input;
    std::optional<uint16_t> given;
    uint16_t speed;
  };
  // The GIF's delays of 4, 4 and 9 hundredths make 40 ms. A given speed wins over it, and the
  // default applies only when neither exists.
  const Case cases[] = {
      {gif, std::nullopt, 40}, {gif, 33, 33}, {png, std::nullopt, DEFAULT_PACK_SPEED}, {png, 500, 500}};
  for (const Case& c : cases) {
    PackOptions o;
    o.speed = c.given;
    WriteResult w = packAnimation({c.input}, o);
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_EQ(play::parseAnimHeader(w.file).speed, c.speed) << c.input;
  }
}

TEST(GifImport, CommonestDelayIsTheSpeed) {
  EXPECT_EQ(commonestDelay({30, 50, 50, 30, 50}), 50u);
  EXPECT_EQ(commonestDelay({40, 20}), 20u);  // a tie: the shorter
  // With no delays at all the result is 0, not an error.
  EXPECT_EQ(commonestDelay({}), 0u);
}

TEST(GifImport, DamagedGifsAreReported) {
  GifMaker g(4, 2, {BLACK, RED});
  g.image(0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, DISPOSE_DO_NOT, 10);
  std::vector<uint8_t> whole = g.finish();
  // Six bytes are just the signature, and 13 add the screen descriptor but stop before the colour
  // table it announces.
  for (size_t n : {size_t(6), size_t(13), whole.size() / 2}) {
    GifReading r = readGif(std::span(whole).first(n));
    EXPECT_FALSE(r.ok()) << n;
  }
}

TEST(GifImport, AHugeImageIsRefusedBeforeItIsAllocated) {
  GifMaker g(4, 2, {BLACK, RED});
  g.image(0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, DISPOSE_DO_NOT, 10);
  std::vector<uint8_t> file = g.finish();
  // The image descriptor (after the header, the 2-entry table and the
  // control extension) claims 40000x2.
  const size_t desc = 13 + 6 + 8;
  // Makes sure the computed offset really is the image separator before bytes relative to it are
  // changed.
  ASSERT_EQ(file[desc], 0x2C);
  // The separator and two-byte left and top fields come first, so the width is at desc + 5: 0x40,
  // 0x9C is 0x9C40 = 40000, low byte first.
  file[desc + 5] = 0x40, file[desc + 6] = 0x9C;
  EXPECT_EQ(readGif(file).error, "image 1 is 40000x2, larger than 4096x4096");
}

TEST(GifWriter, FramesComeBackAsWrittenWithTheirDelay) {
  std::vector<AnimFrame> frames = cartoonFrames(40, 24, 3, 9);
  frames[2].palette = randomPalette(3);  // a palette change: a local colour table
  // GIF delays are whole hundredths of a second, so 70 ms is stored as 7 and comes back exactly.
  GifWritten gif = encodeGif(frames, 70);
  ASSERT_TRUE(gif.ok()) << gif.error;
  GifReading back = readGif(gif.file);
  ASSERT_TRUE(back.ok()) << back.error;
  ASSERT_EQ(back.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(back.delaysMs[i], 70u);
    for (size_t p = 0; p < frames[i].picture.pixels.size(); ++p) {
      const Rgb want = frames[i].palette[frames[i].picture.pixels[p]];
      // The reader returns four bytes a pixel; the fourth, alpha, is not compared.
      const uint8_t* got = &back.frames[i].rgba[p * 4];
      ASSERT_EQ((Rgb{got[0], got[1], got[2]}), want) << "frame " << i + 1 << " pixel " << p;
    }
  }
}

}  // namespace
