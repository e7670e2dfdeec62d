// flick: the authoring and inspection tools.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fputs("Usage: flick COMMAND ...\n", argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::fprintf(stderr, "flick: unknown command '%s'\n", argv[1]);
  return 2;
}
