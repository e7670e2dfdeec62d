// Writes the seed corpus of the import fuzzer into the directory given:
// standard FLC files made by the export, a GIF made by the GIF writer and
// animation files made by the writer, each behind the byte that picks its
// reader.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/AnimWriter.h"
#include "tools/lib/FlcExport.h"
#include "tools/lib/GifWriter.h"
#include "tools/lib/SamplePictures.h"
#include "tests/fuzz/SeedFile.h"

namespace {

bool Save(const std::string& dir, const std::string& name, uint8_t reader, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> seed{reader};
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  return fuzzing::WriteSeed(dir, name, seed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_import_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  unsigned n = 0;
  for (const auto& frames : {tools::cartoonFrames(32, 20, 3, 1), tools::ditheredFrames(17, 9, 2, 2)}) {
    const tools::WriteResult w = tools::writeAnimation(frames);
    ok = ok && w.ok();
    ok = ok && Save(dir, "flc" + std::to_string(n), 0, tools::exportFlc(w.file).file);
    ok = ok && Save(dir, "gif" + std::to_string(n), 1, tools::encodeGif(frames, 70).file);
    ok = ok && Save(dir, "anim" + std::to_string(n), 2, w.file);
    ++n;
  }
  if (!ok) std::fprintf(stderr, "make_import_seeds: cannot write the seeds\n");
  return ok ? 0 : 1;
}
