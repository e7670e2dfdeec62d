// Arbitrary bytes as a run of the installer: the first byte's low four bits
// say how many keys follow, the keys come next and the rest is INSTALL.DAT.
// Drive C: (current, the source) and D: (the destination) are folders of
// the fuzz machine's directory; beyond the sanitizers, every input
// must end (the keys run out into a Ctrl-Break) and leave nothing in that
// directory outside the two drives.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "install/MainRoutine.h"
#include "machine/Machine.h"
#include "tests/fuzz/FuzzMachine.h"

namespace {

// Enough for any wait on a key once the keys are used up.
constexpr int POLLS_PER_RUN = 64;
constexpr int64_t MOST_NANOS = 2'000'000'000;
constexpr size_t MOST_KEYS = 15;  // what the key buffer holds
constexpr uint64_t DISK_ROOM = 1 << 20;

struct World {
  World() : fuzz(fuzzing::FuzzMachine::quietConfig(fuzzing::FuzzMachine::TEXT_DISPLAY_KB)) {}
  std::string root, source, dest;
  fuzzing::FuzzMachine fuzz;
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
}

void WriteSources(const World& w) {
  static const std::string small = "small source\r\n";
  static const std::string large(20'000, 'L');
  WriteFile(w.source + "/A.TXT", reinterpret_cast<const uint8_t*>(small.data()), small.size());
  WriteFile(w.source + "/B.TXT", reinterpret_cast<const uint8_t*>(large.data()), large.size());
  WriteFile(w.source + "/C.TXT", nullptr, 0);
}

World& TheWorld() {
  static World* world = [] {
    auto* w = new World();
    w->root = w->fuzz.directory();
    w->source = w->root + "/src";
    w->dest = w->root + "/dst";
    if (::mkdir(w->source.c_str(), 0777) != 0 || ::mkdir(w->dest.c_str(), 0777) != 0) std::abort();
    machine::Machine& m = w->fuzz.m;
    m.files.mapDrive('C', w->source);
    m.files.mapDrive('D', w->dest);
    m.files.setCurrentHostDirectory(w->source);
    m.files.setFreeBytes('D', 4u << 20);
    w->fuzz.keep();
    return w;
  }();
  return *world;
}

// Empties a folder (its own entries only).
void Empty(const std::string& dir) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void CheckOnlyTheDrives(const World& w) {
  DIR* d = ::opendir(w.root.c_str());
  if (!d) std::abort();
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != ".." && name != "src" && name != "dst") {
      std::fprintf(stderr, "written outside the drives: %s\n", name.c_str());
      std::abort();
    }
  }
  ::closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  size_t keys = size ? std::min<size_t>(data[0] & 0x0F, size - 1) : 0;
  Empty(w.source);
  Empty(w.dest);
  WriteSources(w);
  WriteFile(w.source + "/INSTALL.DAT", data + 1 + keys, size ? size - 1 - keys : 0);

  testing_support::FakeHost& host = w.fuzz.host;
  host.events.clear();
  for (size_t i = 0; i < keys && i < MOST_KEYS; ++i) {
    uint8_t ascii = data[1 + i];
    uint8_t scan = 0;
    if (ascii == 0 && i + 1 < keys) scan = data[1 + ++i];
    host.key(ascii, scan);
  }
  w.fuzz.bound(POLLS_PER_RUN, MOST_NANOS);
  host.fs.diskRoom = DISK_ROOM;
  machine::Machine& m = w.fuzz.m;
  m.run("C:\\INSTALL.EXE", "", install::IMAGE_PARAGRAPHS,
        [&](const machine::Process& process) { install::ProcessEntry(m, process); });
  CheckOnlyTheDrives(w);
  w.fuzz.reset();
  return 0;
}
