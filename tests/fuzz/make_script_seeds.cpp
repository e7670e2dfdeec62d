// Writes the seed corpus of the script fuzzer into the directory given:
// scripts made by the assembler that play A.FLC, wait on keys and regions,
// move the pointer, remap, fade, clear and call routines; each after a few
// input events.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/DemoMenu.h"
#include "tools/lib/ScriptAssembler.h"
#include "tests/fuzz/SeedFile.h"

namespace {

// One key ('a'), then the mouse at the middle with the left button down.
const std::vector<uint8_t> EVENTS = {2, 0, 'a', 0, 0, 1, 128, 128, 1};

bool Save(const std::string& dir, const std::string& name, const std::string& text) {
  tools::ScriptBuild built = tools::assembleScript(text, name, dir);
  if (!built.ok()) {
    std::fprintf(stderr, "%s\n", built.error.c_str());
    return false;
  }
  std::vector<uint8_t> seed = EVENTS;
  seed.insert(seed.end(), built.file.begin(), built.file.end());
  return fuzzing::WriteSeed(dir, name, seed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_script_seeds DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  const char* scripts[][2] = {
      {"play", "  speed 3\n  loops 2\n  play A.FLC\n  clear\n  end\n"},
      {"keys", "  choose\n    key 'a' next\n    key 0x48 128\n  done\nnext:\n  play A.FLC\n  fade\n  end\n"},
      {"regions", "  play A.FLC\n  area 0 0 640 480\n  pointer 0\n  choose\n    region 0 0 639 479 0 done\n  done\n"
                  "done:\n  remap\n  end\n"},
      {"routine", "  routine A.FLC code\n  end\n  align 16\ncode:\n  bytes B4 02 B2 41 CD 21 CB\n"},
      {"nested", "  play S.FLC\n  end\n"},
  };
  bool ok = true;
  for (const auto& s : scripts) ok = Save(dir, s[0], s[1]) && ok;
  ok = Save(dir, "menu", tools::demoMenuSource()) && ok;
  return ok ? 0 : 1;
}
