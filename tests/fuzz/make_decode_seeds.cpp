// Writes the seed corpus of the decoder fuzzer into the directory given:
// animations made by the writer (cartoon, dithered and random content at
// several sizes) and files made record by record that reach the window's
// slides, every chunk type and the edges of the compressed stream.
#include <cstdio>
#include <string>
#include <vector>

#include "play/decode/AnimFormat.h"
#include "tools/lib/AnimBuilder.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/ColourEncoder.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"
#include "tests/fuzz/SeedFile.h"

namespace {

using namespace play;
using tools::AnimBuilder;

bool Save(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  return fuzzing::WriteSeed(dir, name, bytes);
}

AnimHeader HeaderOf(uint16_t width, uint16_t height, uint16_t frames, uint32_t firstFrame) {
  AnimHeader h;
  h.type = TYPE_ANIMATION;
  h.frames = frames;
  h.width = width;
  h.height = height;
  h.speed = 70;
  h.frame1_offset = firstFrame;
  return h;
}

std::vector<uint8_t> Written(const std::vector<tools::AnimFrame>& frames) {
  tools::WriteResult r = tools::writeAnimation(frames);
  return r.ok() ? r.file : std::vector<uint8_t>{};
}

// Small chunks of every type from just before the slide mark on.
std::vector<uint8_t> PastTheSlideMark() {
  AnimBuilder b;
  b.header(HeaderOf(64, 40, 3, 30600));
  b.padTo(30600);
  tools::Picture picture = tools::noisePicture(64, 40, 3);
  for (int frame = 0; frame < 3; ++frame) {
    b.beginFrame();
    for (int i = 0; i < 40; ++i) b.chunk(CHUNK_COMPRESSED | CHUNK_BLACK, {});
    b.chunk(CHUNK_COLOUR, *tools::encodeColourPackets({{3, std::vector<tools::Rgb>(5, {9, 99, 199})}}));
    b.chunk(CHUNK_COMPRESSED | CHUNK_BYTE_RUN, tools::encodeByteRun(picture));
    b.chunk(CHUNK_COMPRESSED | CHUNK_COPY, tools::encodeCopy(picture));
    for (const auto& body : tools::encodeLineDelta(nullptr, picture))
      b.chunk(CHUNK_COMPRESSED | CHUNK_LINE_DELTA, body);
    auto words = tools::encodeWordDelta(nullptr, picture);
    for (const auto& body : *words) b.chunk(CHUNK_COMPRESSED | CHUNK_WORD_DELTA, body);
    b.chunk(CHUNK_COMPRESSED | 11, std::vector<uint8_t>(300, 7));
    b.endFrame();
    b.emptyFrame();
  }
  b.padTo(3 * 16384 + 100);
  return b.finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_decode_seeds DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"cartoon-160x100", Written(tools::cartoonFrames(160, 100, 4, 1))},
      {"cartoon-640x480", Written(tools::cartoonFrames(640, 480, 2, 2))},
      {"dithered-96x64", Written(tools::ditheredFrames(96, 64, 3, 3))},
      {"noise-33x17", Written({{tools::noisePicture(33, 17, 4), tools::randomPalette(4)},
                               {tools::noisePicture(33, 17, 5), tools::randomPalette(5)}})},
      {"past-slide-mark", PastTheSlideMark()},
  };
  for (const auto& [name, bytes] : seeds) {
    if (bytes.empty() || !Save(dir, name, bytes)) {
      std::fprintf(stderr, "make_decode_seeds: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
