#include "tools/lib/import/Quantiser.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace tools {

namespace {

constexpr int SCREEN_BITS_DROPPED = 2;  // the DAC shows six bits of eight

struct LiqDelete {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
};
template <typename T>
using Liq = std::unique_ptr<T, LiqDelete>;

// Composes every pixel over black and makes it opaque.
void flatten(RgbaPicture& p) {
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    const unsigned a = p.rgba[i + 3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) p.rgba[i + k] = uint8_t((p.rgba[i + k] * a + 127) / 255);
    p.rgba[i + 3] = 255;
  }
}

uint32_t colourAt(const RgbaPicture& p, size_t pixel) {
  const uint8_t* c = &p.rgba[pixel * 4];
  return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

// Collects distinct colours until there are more than 256.
class ColourSet {
 public:
  void add(const RgbaPicture& p) {
    for (size_t i = 0; i < size_t(p.width) * p.height && fits(); ++i) colours_.insert(colourAt(p, i));
  }
  bool fits() const { return colours_.size() <= 256; }

  // The exact palette (colours in ascending order) and each colour's index.
  void palette(Palette& out, std::unordered_map<uint32_t, uint8_t>& index) const {
    std::vector<uint32_t> sorted(colours_.begin(), colours_.end());
    std::sort(sorted.begin(), sorted.end());
    out = Palette{};
    for (size_t i = 0; i < sorted.size(); ++i) {
      out[i] = {uint8_t(sorted[i] >> 16), uint8_t(sorted[i] >> 8), uint8_t(sorted[i])};
      index[sorted[i]] = uint8_t(i);
    }
  }

 private:
  std::unordered_set<uint32_t> colours_;
};

AnimFrame mapExactly(const RgbaPicture& p, const ColourSet& colours) {
  AnimFrame f{Picture(p.width, p.height), {}};
  std::unordered_map<uint32_t, uint8_t> index;
  colours.palette(f.palette, index);
  for (size_t i = 0; i < f.picture.pixels.size(); ++i) f.picture.pixels[i] = index.at(colourAt(p, i));
  return f;
}

class Liquid {
 public:
  explicit Liquid(const QuantiseOptions& options) : attr_(liq_attr_create()), options_(options) {
    if (attr_) {
      liq_set_max_colors(attr_.get(), 256);
      liq_set_min_posterization(attr_.get(), SCREEN_BITS_DROPPED);
    }
  }
  bool ready() const { return attr_ != nullptr; }

  Liq<liq_image> image(RgbaPicture& p) const {
    return Liq<liq_image>(liq_image_create_rgba(attr_.get(), p.rgba.data(), p.width, p.height, 0));
  }

  std::string addToHistogram(RgbaPicture& p) {
    if (!histogram_) histogram_.reset(liq_histogram_create(attr_.get()));
    Liq<liq_image> img = image(p);
    if (!histogram_ || !img || liq_histogram_add_image(histogram_.get(), attr_.get(), img.get()) != LIQ_OK)
      return "the quantiser cannot take the picture";
    return {};
  }
  std::string quantiseHistogram() {
    liq_result* r = nullptr;
    if (!histogram_ || liq_histogram_quantize(histogram_.get(), attr_.get(), &r) != LIQ_OK)
      return "the quantiser found no palette";
    result_.reset(r);
    return {};
  }
  std::string quantiseImage(liq_image* img) {
    liq_result* r = nullptr;
    if (liq_image_quantize(img, attr_.get(), &r) != LIQ_OK) return "the quantiser found no palette";
    result_.reset(r);
    return {};
  }

  // Remaps with the palette of the last quantisation.
  std::string remap(RgbaPicture& p, liq_image* given, AnimFrame& out) {
    Liq<liq_image> own;
    if (!given) {
      own = image(p);
      given = own.get();
    }
    if (!given) return "the quantiser cannot take the picture";
    liq_set_dithering_level(result_.get(), options_.dither == Dithering::FloydSteinberg ? 1.0f : 0.0f);
    out = AnimFrame{Picture(p.width, p.height), {}};
    if (liq_write_remapped_image(result_.get(), given, out.picture.pixels.data(), out.picture.pixels.size()) != LIQ_OK)
      return "the quantiser could not map the picture";
    const liq_palette* pal = liq_get_palette(result_.get());
    for (unsigned i = 0; i < pal->count && i < 256; ++i) out.palette[i] = {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b};
    return {};
  }

 private:
  Liq<liq_attr> attr_;
  Liq<liq_histogram> histogram_;
  Liq<liq_result> result_;
  QuantiseOptions options_;
};

std::string load(const RgbaLoader& loader, size_t i, RgbaPicture& p) {
  p = RgbaPicture{};
  std::string error = loader(i, p);
  if (error.empty() && p.rgba.size() != size_t(p.width) * p.height * 4) error = "picture of the wrong size";
  if (error.empty()) flatten(p);
  return error;
}

}  // namespace

Quantised quantise(size_t count, const RgbaLoader& loader, const QuantiseOptions& options) {
  Quantised out;
  Liquid liquid(options);
  if (!liquid.ready()) {
    out.error = "the quantiser cannot start";
    return out;
  }
  RgbaPicture p;
  if (options.palette == PaletteChoice::PerFrame) {
    for (size_t i = 0; i < count; ++i) {
      if (!(out.error = load(loader, i, p)).empty()) return out;
      ColourSet colours;
      colours.add(p);
      if (colours.fits()) {
        out.frames.push_back(mapExactly(p, colours));
        continue;
      }
      Liq<liq_image> img = liquid.image(p);
      AnimFrame f;
      if (!img) out.error = "the quantiser cannot take the picture";
      if (out.error.empty()) out.error = liquid.quantiseImage(img.get());
      if (out.error.empty()) out.error = liquid.remap(p, img.get(), f);
      if (!out.error.empty()) return out;
      out.frames.push_back(std::move(f));
    }
    return out;
  }

  // One palette: a first pass over every picture for the colours, a second
  // to map them.
  ColourSet colours;
  for (size_t i = 0; i < count; ++i) {
    if (!(out.error = load(loader, i, p)).empty()) return out;
    if (colours.fits()) colours.add(p);
    if (!(out.error = liquid.addToHistogram(p)).empty()) return out;
  }
  if (!colours.fits() && !(out.error = liquid.quantiseHistogram()).empty()) return out;
  for (size_t i = 0; i < count; ++i) {
    if (!(out.error = load(loader, i, p)).empty()) return out;
    AnimFrame f;
    if (colours.fits())
      f = mapExactly(p, colours);
    else if (!(out.error = liquid.remap(p, nullptr, f)).empty())
      return out;
    out.frames.push_back(std::move(f));
  }
  return out;
}

}  // namespace tools
