/*
 * Turns a folder or list of PNGs, a GIF or a FLIC into palette frames of one common size that fits
 * the screen. importAnimation works out the kind of input and passes it to importPngs, importGif
 * or importFlic. True-colour PNGs and GIF frames go through quantise to get palettes, while
 * indexed PNGs and FLIC frames keep their own. The three importers finish in fitFrames, which
 * compares the sizes and scales. Errors travel back as text in Imported::error rather than as
 * exceptions.
 */
#include "tools/lib/import/Import.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "play/decode/AnimFormat.h"
#include "tools/lib/FileBytes.h"
#include "tools/lib/import/FlicReader.h"
#include "tools/lib/import/GifReader.h"
#include "tools/lib/import/PngReader.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string sizeText(unsigned w, unsigned h) { return std::to_string(w) + "x" + std::to_string(h); }

bool hasPngName(const fs::path& p) {
  std::string ext = p.extension().string();
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char may hold for non-ASCII names.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png";
}

// The PNG files of a folder, in name order.
std::vector<std::string> pngFilesIn(const std::string& dir, std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (hasPngName(it->path()) && it->is_regular_file(ec)) files.push_back(it->path().string());
  if (ec)
    error = "cannot read the folder " + dir + ": " + ec.message();
  else if (files.empty())
    error = dir + ": no PNG files in the folder";
  // Directory iteration has no set order, so the sort decides the order of the frames. It compares
  // characters, not numbers: frame10.png comes before frame2.png, while frame02.png comes before
  // frame10.png.
  std::sort(files.begin(), files.end());
  return files;
}

Picture scaled(const Picture& p, uint16_t w, uint16_t h) {
  if (p.width == w && p.height == h) return p;
  // Each target pixel takes the source pixel at x * p.width / w, rounded down: going from 2
  // columns to 4 reads columns 0, 0, 1, 1. As x stays below w, the result stays below p.width.
  Picture out(w, h);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) out.at(x, y) = p.at(x * p.width / w, y * p.height / h);
  return out;
}

std::string tooLarge(const std::string& name, unsigned w, unsigned h) {
  return name + ": pictures of " + sizeText(w, h) + " are larger than the 640x480 screen (give --size)";
}

// Pictures too large for the screen are refused before they are decoded,
// unless they are to be scaled.
std::string screenFit(const std::string& name, unsigned w, unsigned h, const ImportOptions& o) {
  // A size of 0 passes here: readFlic may still replace it with 320x200, and fitFrames judges the
  // final size.
  if (o.width || (w <= play::MAX_WIDTH && h <= play::MAX_HEIGHT)) return {};
  return tooLarge(name, w, h);
}

// The same size for all, then the size asked for, within the screen.
std::string fitFrames(std::vector<AnimFrame>& frames, const std::vector<std::string>& names, const ImportOptions& o) {
  if (frames.empty()) return "no pictures";
  const Picture& first = frames[0].picture;
  for (size_t i = 1; i < frames.size(); ++i) {
    const Picture& p = frames[i].picture;
    // A GIF or FLIC brings one name for its many pictures, a PNG list one name each; the min picks
    // the right name in both cases.
    if (p.width != first.width || p.height != first.height)
      return names[std::min(i, names.size() - 1)] + ": picture " + std::to_string(i + 1) + " is " +
             sizeText(p.width, p.height) + ", not " + sizeText(first.width, first.height) + " like the first";
  }
  // Each side falls back on its own, so giving one side alone keeps the input's other side and
  // changes the proportions.
  const uint16_t w = o.width ? o.width : first.width, h = o.height ? o.height : first.height;
  if (w == 0 || h == 0 || w > play::MAX_WIDTH || h > play::MAX_HEIGHT) return tooLarge(names[0], w, h);
  for (AnimFrame& f : frames) f.picture = scaled(f.picture, w, h);
  return {};
}

// Pictures that are not indexed already arrive from readPngFile as four bytes a pixel and are
// copied whole; indexed ones are looked up in their palette and made opaque.
RgbaPicture toRgba(const PngImage& png) {
  RgbaPicture out{uint16_t(png.width), uint16_t(png.height), {}};
  if (!png.indexed) {
    out.rgba = png.pixels;
    return out;
  }
  out.rgba.resize(png.pixels.size() * 4);
  for (size_t i = 0; i < png.pixels.size(); ++i) {
    const Rgb& c = png.palette[png.pixels[i]];
    uint8_t* p = &out.rgba[i * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
  }
  return out;
}

Imported importPngs(const std::vector<std::string>& files, const ImportOptions& options) {
  Imported out;
  // Indexed pictures are taken as they are; if any picture is not indexed,
  // all are quantised together.
  std::vector<AnimFrame> indexed;
  bool allIndexed = true;
  for (const std::string& f : files) {
    PngImage png = readPngFile(f);
    if (!png.ok()) {
      out.error = f + ": " + png.error;
      return out;
    }
    if (png.width > 0xFFFF || png.height > 0xFFFF) {
      out.error = f + ": picture too large";
      return out;
    }
    // One picture without a palette settles the matter for the whole list, so the pass stops here.
    // The frames gathered so far are dropped, and the files are read again from the first through
    // `load`.
    if (!png.indexed) {
      allIndexed = false;
      break;
    }
    AnimFrame frame{Picture(uint16_t(png.width), uint16_t(png.height)), png.palette};
    // readPngFile gives indexed pictures as one byte a pixel without row padding, so the buffer
    // can be moved in as it is.
    frame.picture.pixels = std::move(png.pixels);
    indexed.push_back(std::move(frame));
  }
  if (allIndexed) {
    out.frames = std::move(indexed);
  } else {
    indexed.clear();
    uint32_t firstW = 0, firstH = 0;
    // Reads a picture when quantise asks for it, so the decoded files need not be held together
    // here. The first size is known only once picture 0 has been loaded; until then any other
    // picture would be refused as a different size.
    auto load = [&](size_t i, RgbaPicture& picture) -> std::string {
      PngImage png = readPngFile(files[i]);
      if (!png.ok()) return files[i] + ": " + png.error;
      if (i == 0) firstW = png.width, firstH = png.height;
      if (png.width != firstW || png.height != firstH)
        return files[i] + ": picture " + std::to_string(i + 1) + " is " + sizeText(png.width, png.height) + ", not " +
               sizeText(firstW, firstH) + " like the first";
      if (png.width > 0xFFFF || png.height > 0xFFFF) return files[i] + ": picture too large";
      picture = toRgba(png);
      return {};
    };
    Quantised q = quantise(files.size(), load, options.quantise);
    if (!q.ok()) {
      out.error = q.error;
      return out;
    }
    out.frames = std::move(q.frames);
  }
  out.error = fitFrames(out.frames, files, options);
  return out;
}

Imported importGif(const std::string& name, std::span<const uint8_t> bytes, const ImportOptions& options) {
  Imported out;
  if (!(out.error = screenFit(name, play::loadLe16(bytes, 6), play::loadLe16(bytes, 8), options)).empty()) return out;
  GifReading gif = readGif(bytes);
  if (!gif.ok()) {
    out.error = name + ": " + gif.error;
    return out;
  }
  // The frames are already in memory, so the loader only copies one out and its error text is
  // always empty.
  Quantised q = quantise(
      gif.frames.size(),
      [&](size_t i, RgbaPicture& p) {
        p = gif.frames[i];
        return std::string();
      },
      options.quantise);
  if (!q.ok()) {
    out.error = name + ": " + q.error;
    return out;
  }
  out.frames = std::move(q.frames);
  // A GIF has a delay for each image, but the result carries one speed.
  out.speedMs = commonestDelay(gif.delaysMs);
  out.error = fitFrames(out.frames, {name}, options);
  return out;
}

Imported importFlic(const std::string& name, std::span<const uint8_t> bytes, const ImportOptions& options) {
  Imported out;
  if (!(out.error = screenFit(name, play::loadLe16(bytes, 8), play::loadLe16(bytes, 10), options)).empty()) return out;
  FlicReading flic = readFlic(bytes);
  if (!flic.ok()) {
    out.error = name + ": " + flic.error;
    return out;
  }
  // No quantising here: FLIC frames already have palettes, and each keeps its own.
  out.frames = std::move(flic.frames);
  out.speedMs = flic.speedMs;
  out.error = fitFrames(out.frames, {name}, options);
  return out;
}

}  // namespace

unsigned commonestDelay(const std::vector<unsigned>& delays) {
  std::map<unsigned, size_t> counts;
  for (unsigned d : delays) ++counts[d];
  unsigned best = 0;
  size_t bestCount = 0;
  // The map runs from the smallest delay up and a later one must be strictly commoner to win: for
  // 100, 40, 100, 40, 20 both 40 and 100 count two, and 40 is returned.
  for (const auto& [delay, count] : counts)
    if (count > bestCount) best = delay, bestCount = count;
  return best;
}

Imported importAnimation(const std::vector<std::string>& inputs, const ImportOptions& options) {
  Imported out;
  if (inputs.empty()) {
    out.error = "no input given";
    return out;
  }
  std::error_code ec;
  // With the error_code overload a missing path counts as not being a folder instead of throwing;
  // readWholeFile then reports it.
  if (inputs.size() == 1 && fs::is_directory(inputs[0], ec)) {
    std::vector<std::string> files = pngFilesIn(inputs[0], out.error);
    return out.error.empty() ? importPngs(files, options) : out;
  }
  if (inputs.size() == 1) {
    auto bytes = readWholeFile(inputs[0], out.error);
    if (!bytes) return out;
    if (isGif(*bytes)) return importGif(inputs[0], *bytes, options);
    if (isStandardFlic(*bytes)) return importFlic(inputs[0], *bytes, options);
    // A single file is recognised by its first bytes, not by its name. A PNG then falls through to
    // importPngs, which opens it again by path.
    static constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes->size() < 8 || !std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, bytes->begin())) {
      out.error = inputs[0] + ": not a PNG, GIF, FLI or FLC file";
      return out;
    }
  }
  // In a list of several inputs the contents are not examined here; a GIF among them fails in
  // readPngFile as not being a PNG.
  for (const std::string& f : inputs) {
    if (fs::is_directory(f, ec)) {
      out.error = f + ": a folder can only be the one input";
      return out;
    }
  }
  return importPngs(inputs, options);
}

}  // namespace tools
