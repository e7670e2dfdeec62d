#pragma once
// The bundled demo: animations of our own, made with the writer.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct DemoFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// A full-screen 640x480 animation of moving shapes with palette cycling, and a
// smaller one shown centred, which between them use every picture chunk type;
// then the menu that plays them (DemoMenu.h).
std::vector<DemoFile> makeDemo();

}  // namespace tools
