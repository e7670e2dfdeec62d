#include "tools/lib/import/Quantiser.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>

namespace tools {

namespace {

constexpr int SCREEN_BITS_DROPPED = 2;  // the DAC shows six bits of eight
constexpr size_t COLOURS = size_t(1) << 24;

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

Rgb rgbOf(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }

// How often each colour occurs: the histogram the quantiser works from, and
// the exact palette when there are 256 colours or fewer. One table of all
// 2^24 colours (allocated lazily by the system) keeps counting cheap.
class ColourCounts {
 public:
  ColourCounts() : counts_(COLOURS, 0) {}

  void add(const RgbaPicture& p) {
    for (size_t i = 0; i < size_t(p.width) * p.height; ++i) {
      const uint32_t c = colourAt(p, i);
      if (counts_[c]++ == 0) seen_.push_back(c);
    }
  }
  void clear() {
    for (uint32_t c : seen_) counts_[c] = 0;
    seen_.clear();
  }
  bool fits() const { return seen_.size() <= 256; }
  size_t distinct() const { return seen_.size(); }

  // The exact palette, colours in ascending order; the table then holds each
  // colour's entry.
  Palette exactPalette() {
    std::sort(seen_.begin(), seen_.end());
    Palette out{};
    for (size_t i = 0; i < seen_.size(); ++i) {
      out[i] = rgbOf(seen_[i]);
      counts_[seen_[i]] = uint32_t(i);
    }
    return out;
  }
  uint8_t entryOf(uint32_t c) const { return uint8_t(counts_[c]); }

  std::vector<liq_histogram_entry> entries() const {
    std::vector<liq_histogram_entry> out;
    out.reserve(seen_.size());
    for (uint32_t c : seen_) out.push_back({{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255}, counts_[c]});
    return out;
  }

 private:
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> seen_;
};

// The nearest palette entry of each colour, remembered: animation frames
// repeat their colours, so each is searched for once.
class NearestEntry {
 public:
  NearestEntry(const Palette& palette, unsigned count)
      : palette_(palette), count_(std::clamp(count, 1u, 256u)), known_(COLOURS, 0) {}

  uint8_t of(uint32_t rgb) {
    uint16_t& k = known_[rgb];
    if (k == 0) k = uint16_t(search(rgb) + 1);
    return uint8_t(k - 1);
  }

 private:
  unsigned search(uint32_t rgb) const {
    const Rgb c = rgbOf(rgb);
    unsigned best = 0;
    int bestDistance = 1 << 30;
    for (unsigned i = 0; i < count_; ++i) {
      const int dr = palette_[i].r - c.r, dg = palette_[i].g - c.g, db = palette_[i].b - c.b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
  }

  Palette palette_;
  unsigned count_;
  std::vector<uint16_t> known_;  // 0: not searched yet; else the entry + 1
};

// libimagequant: the palette from a histogram, and its dithered remapping.
class Liquid {
 public:
  Liquid() : attr_(liq_attr_create()) {
    if (attr_) {
      liq_set_max_colors(attr_.get(), 256);
      liq_set_min_posterization(attr_.get(), SCREEN_BITS_DROPPED);
    }
  }
  bool ready() const { return attr_ != nullptr; }

  // Chooses the palette for these colours; gives its number of entries, 0
  // when the quantiser failed.
  unsigned choose(const ColourCounts& counts, Palette& palette) {
    Liq<liq_histogram> histogram(liq_histogram_create(attr_.get()));
    const std::vector<liq_histogram_entry> entries = counts.entries();
    liq_result* r = nullptr;
    if (!histogram ||
        liq_histogram_add_colors(histogram.get(), attr_.get(), entries.data(), int(entries.size()), 0) != LIQ_OK ||
        liq_histogram_quantize(histogram.get(), attr_.get(), &r) != LIQ_OK)
      return 0;
    result_.reset(r);
    const liq_palette* pal = liq_get_palette(r);
    palette = Palette{};
    for (unsigned i = 0; i < pal->count && i < 256; ++i)
      palette[i] = {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b};
    return pal->count;
  }

  // Floyd-Steinberg remapping with the palette chosen last.
  bool ditherInto(RgbaPicture& p, Picture& out) {
    Liq<liq_image> img(liq_image_create_rgba(attr_.get(), p.rgba.data(), p.width, p.height, 0));
    if (!img) return false;
    liq_set_dithering_level(result_.get(), 1.0f);
    return liq_write_remapped_image(result_.get(), img.get(), out.pixels.data(), out.pixels.size()) == LIQ_OK;
  }

 private:
  Liq<liq_attr> attr_;
  Liq<liq_result> result_;
};

std::string load(const RgbaLoader& loader, size_t i, RgbaPicture& p) {
  p = RgbaPicture{};
  std::string error = loader(i, p);
  if (error.empty() && p.rgba.size() != size_t(p.width) * p.height * 4) error = "picture of the wrong size";
  if (error.empty()) flatten(p);
  return error;
}

// Maps pictures through one palette: exactly, to the nearest entry, or dithered.
class Mapper {
 public:
  Mapper(ColourCounts& counts, Liquid& liquid, Dithering dither) : counts_(counts), liquid_(liquid), dither_(dither) {}

  std::string prepare() {
    if (counts_.fits()) {
      palette_ = counts_.exactPalette();
      return {};
    }
    const unsigned entries = liquid_.choose(counts_, palette_);
    if (entries == 0) return "the quantiser found no palette";
    if (dither_ == Dithering::None) nearest_ = std::make_unique<NearestEntry>(palette_, entries);
    return {};
  }

  std::string map(RgbaPicture& p, AnimFrame& f) {
    f = AnimFrame{Picture(p.width, p.height), palette_};
    std::vector<uint8_t>& px = f.picture.pixels;
    if (counts_.fits()) {
      for (size_t k = 0; k < px.size(); ++k) px[k] = counts_.entryOf(colourAt(p, k));
    } else if (nearest_) {
      for (size_t k = 0; k < px.size(); ++k) px[k] = nearest_->of(colourAt(p, k));
    } else if (!liquid_.ditherInto(p, f.picture)) {
      return "the quantiser could not map the picture";
    }
    return {};
  }

 private:
  ColourCounts& counts_;
  Liquid& liquid_;
  Dithering dither_;
  Palette palette_{};
  std::unique_ptr<NearestEntry> nearest_;
};

}  // namespace

Quantised quantise(size_t count, const RgbaLoader& loader, const QuantiseOptions& options) {
  Quantised out;
  Liquid liquid;
  if (!liquid.ready()) {
    out.error = "the quantiser cannot start";
    return out;
  }
  ColourCounts counts;
  RgbaPicture p;
  if (options.palette == PaletteChoice::PerFrame) {
    for (size_t i = 0; i < count; ++i) {
      if (!(out.error = load(loader, i, p)).empty()) return out;
      counts.clear();
      counts.add(p);
      Mapper mapper(counts, liquid, options.dither);
      AnimFrame f;
      if (!(out.error = mapper.prepare()).empty() || !(out.error = mapper.map(p, f)).empty()) return out;
      out.frames.push_back(std::move(f));
    }
    return out;
  }
  // One palette: a first pass over every picture for its colours, a second
  // to map them.
  for (size_t i = 0; i < count; ++i) {
    if (!(out.error = load(loader, i, p)).empty()) return out;
    counts.add(p);
  }
  Mapper mapper(counts, liquid, options.dither);
  if (!(out.error = mapper.prepare()).empty()) return out;
  for (size_t i = 0; i < count; ++i) {
    AnimFrame f;
    if (!(out.error = load(loader, i, p)).empty() || !(out.error = mapper.map(p, f)).empty()) return out;
    out.frames.push_back(std::move(f));
  }
  return out;
}

}  // namespace tools
