// Bench-only: turns raw 8-bit indexed frames, as FFmpeg writes them
// (-f rawvideo -pix_fmt pal8: the pixels, then 256 palette entries of four
// bytes, blue, green, red, alpha), into an animation with the project's
// writer. Usage: pal8_to_anim WIDTH HEIGHT IN.raw OUT [REFERENCE_PENALTY]
// (the writer's LzssOptions::referencePenalty, in bits; default its own)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/AnimWriter.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: pal8_to_anim WIDTH HEIGHT IN.raw OUT [REFERENCE_PENALTY]\n");
    return 2;
  }
  tools::WriterOptions options;
  if (argc == 6) options.lzss.referencePenalty = unsigned(std::stoul(argv[5]));
  const auto width = uint16_t(std::stoul(argv[1])), height = uint16_t(std::stoul(argv[2]));
  std::ifstream in(argv[3], std::ios::binary);
  std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t pixels = size_t(width) * height, frameBytes = pixels + 1024;
  if (raw.empty() || raw.size() % frameBytes != 0) {
    std::fprintf(stderr, "pal8_to_anim: %s is not whole %ux%u pal8 frames\n", argv[3], width, height);
    return 1;
  }
  std::vector<tools::AnimFrame> frames;
  for (size_t at = 0; at < raw.size(); at += frameBytes) {
    tools::AnimFrame f;
    f.picture = tools::Picture(width, height);
    std::copy(raw.begin() + long(at), raw.begin() + long(at + pixels), f.picture.pixels.begin());
    for (size_t i = 0; i < 256; ++i) {
      const uint8_t* e = raw.data() + at + pixels + 4 * i;
      f.palette[i] = tools::Rgb{e[2], e[1], e[0]};
    }
    frames.push_back(std::move(f));
  }
  tools::WriteResult written = tools::writeAnimation(frames, options);
  if (!written.ok()) {
    std::fprintf(stderr, "pal8_to_anim: %s\n", written.error.c_str());
    return 1;
  }
  std::ofstream(argv[4], std::ios::binary)
      .write(reinterpret_cast<const char*>(written.file.data()), std::streamsize(written.file.size()));
  return 0;
}
