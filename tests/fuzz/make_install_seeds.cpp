// Writes the seed corpus of the installer fuzzer into the directory given:
// a key count byte, the keys, then a directive file.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/DirectiveWriter.h"
#include "tests/fuzz/SeedFile.h"

namespace {

// The fuzzer keeps only the low four bits of the count byte, so keys must number 15 or fewer:
// "\ryyax" gives 5, but 16 keys would read back as none and spill into the directive text.
std::string Seed(const std::string& keys, const std::string& directive) {
  return std::string(1, char(keys.size())) + keys + directive;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_install_seeds DIR\n");
    return 2;
  }
  const std::string sample = tools::sampleDirective();
  // The first four share one directive and differ only in keys; the last is a lone zero byte,
  // meaning no keys and an empty INSTALL.DAT.
  const std::vector<std::string> seeds = {
      Seed("\ryyax", sample),
      Seed("\ryybx", sample),
      Seed("\ryynx", sample),
      Seed("\b\b\bC:\\X\ryn", sample),
      Seed("\ryy", tools::directiveFile({":NAME", "G", ":SPACE", "0", ":DEFAULT", "D:\\", ":COPY", "2", "B.TXT",
                                          "C.TXT", ":RENAME", "1", "A.TXT", "SUB\\A.TXT", ":END"})),
      Seed("\ryykk", tools::directiveFile({":NAME", "G", ":SPACE", "1", ":DEFAULT", "D:G", ":CREATE", "X.BAT",
                                           ";c", ":WRITE", "set a=", "PATH", "CR", ":ENDWRITE", "BAD", "x", ":CLOSE",
                                           ":ENDOP", "", ":MKDIR", "NO\\DIR", ":END"})),
      Seed("x", "not a directive file\r\n"),
      Seed("", ""),
  };
  // Names follow position, seed-0 to seed-7, so an entry inserted midway renames those after it.
  for (size_t i = 0; i < seeds.size(); ++i) {
    if (!fuzzing::WriteSeed(argv[1], "seed-" + std::to_string(i), seeds[i])) return 1;
  }
  return 0;
}
