// Arbitrary bytes as a run of the installer: the first byte's low four bits
// say how many keys follow, the keys come next and the rest is INSTALL.DAT.
// Drive C: (current, the source) and D: (the destination) are folders of
// the fuzz machine's directory, in memory; beyond the sanitizers, every
// input must end (the keys run out into a Ctrl-Break) and leave nothing
// outside the two drives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  std::string root, source, dest, directives;
  fuzzing::FuzzMachine fuzz;
};

void Put(testing_support::MemoryFiles& disk, const std::string& path, const std::string& text) {
  if (disk.put(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}) != 0) std::abort();
}

World& TheWorld() {
  static World* world = [] {
    auto* w = new World();
    testing_support::MemoryFiles& disk = w->fuzz.host.disk;
    w->root = w->fuzz.directory();
    w->source = w->root + "/src";
    w->dest = w->root + "/dst";
    w->directives = w->source + "/INSTALL.DAT";
    if (disk.makeDirectory(w->source) != 0 || disk.makeDirectory(w->dest) != 0) std::abort();
    Put(disk, w->source + "/A.TXT", "small source\r\n");
    Put(disk, w->source + "/B.TXT", std::string(20'000, 'L'));
    Put(disk, w->source + "/C.TXT", "");
    Put(disk, w->directives, "");  // each input's, written over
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

// The whole tree outside the two drives is the path down to them.
void CheckOnlyTheDrives(World& w) {
  testing_support::MemoryFiles& disk = w.fuzz.host.disk;
  auto top = disk.list("/"), inRoot = disk.list(w.root);
  bool only = top.ok() && inRoot.ok() && top.value == std::vector<std::string>{w.root.substr(1)} &&
              inRoot.value == std::vector<std::string>{"dst", "src"};
  if (!only) {
    std::fprintf(stderr, "written outside the drives\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  size_t keys = size ? std::min<size_t>(data[0] & 0x0F, size - 1) : 0;
  testing_support::MemoryFiles& disk = w.fuzz.host.disk;
  if (disk.put(w.directives, {data + (size ? 1 + keys : 0), size ? size - 1 - keys : 0}) != 0) std::abort();

  testing_support::FakeHost& host = w.fuzz.host;
  for (size_t i = 0; i < keys && i < MOST_KEYS; ++i) {
    uint8_t ascii = data[1 + i];
    uint8_t scan = 0;
    if (ascii == 0 && i + 1 < keys) scan = data[1 + ++i];
    host.key(ascii, scan);
  }
  w.fuzz.bound(POLLS_PER_RUN, MOST_NANOS);
  disk.setRoom(DISK_ROOM);
  machine::Machine& m = w.fuzz.m;
  m.run("C:\\INSTALL.EXE", "", install::IMAGE_PARAGRAPHS,
        [&](const machine::Process& process) { install::ProcessEntry(m, process); });
  CheckOnlyTheDrives(w);
  w.fuzz.reset();
  return 0;
}
