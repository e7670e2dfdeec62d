// Writes the seed corpus of the command-line fuzzer into the directory
// given: command lines of `play`, one word per line, with the program's own
// options in both forms and the host options that shape the machine and
// script the keys.
#include <cstdio>
#include <string>
#include <vector>
#include "tests/fuzz/SeedFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cmdline_seeds DIR\n");
    return 2;
  }
  const std::vector<std::string> lines = {
      "A.FLC",
      "A.FLC\n-s3\n-l2",
      "a.flc\n/s0\n/l1\n/g",
      "-?",
      "/?",
      "A.FLC -s9 -l0",
      "WIDE.FLC\n-l3\n--cpu=8086",
      "--adapter=tseng4000\nA.FLC\n-l1",
      "--adapter=paradise\n--vram-kb=512\nWIDE.FLC",
      "--ems-kb=0\n--conventional-kb=256\nA.FLC\n-l4",
      "--ems-version=3.2\nA.FLC",
      "--input-text=frame 1 key 5;frame 2 key pgup;frame 3 key esc\nA.FLC\n-l0",
      "--input-text=at 10 key home;at 20 key del;frame 2 ext 0x51\nA.FLC",
      "MISSING.FLC",
      "C:\\A.FLC\n-x",
      "--help",
      "--version",
      "--frames=3\n--duration=1\nA.FLC",
      "",
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!fuzzing::WriteSeed(argv[1], "seed-" + std::to_string(i), lines[i])) return 1;
  }
  return 0;
}
