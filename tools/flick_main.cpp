// flick: the authoring and inspection tools.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/AnimWriter.h"
#include "tools/lib/BenchAnimations.h"
#include "tools/lib/Demo.h"
#include "tools/lib/FlcExport.h"
#include "tools/lib/ScriptCommand.h"

namespace {

constexpr char USAGE[] =
    "Usage: flick demo DIR                 write the bundled demo animations into DIR\n"
    "       flick export --flc IN OUT      convert an animation to a standard FLC file\n"
    "       flick sample KIND FRAMES OUT   write a 640x480 test animation (KIND: delta, dithered)\n"
    "       flick script build|dump ...    menu scripts (flick script --help)\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "flick: %s\n", message.c_str());
  return 2;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int demo(const std::string& dir) {
  auto files = tools::makeDemo();
  if (files.size() != 4) return fail("the demo could not be made");
  std::string error;
  for (const auto& f : files)
    if (!writeFile(dir + "/" + f.name, f.bytes, error)) return fail(error);
  return 0;
}

int exportFlc(const std::string& in, const std::string& out) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readFile(in, bytes, error)) return fail(error);
  tools::FlcExport flc = tools::exportFlc(bytes);
  if (!flc.ok()) return fail(in + ": " + flc.error);
  if (!writeFile(out, flc.file, error)) return fail(error);
  return 0;
}

int sample(const std::string& kind, const std::string& count, const std::string& out) {
  char* end = nullptr;
  unsigned long frames = std::strtoul(count.c_str(), &end, 10);
  if (count.empty() || *end != '\0' || frames == 0 || frames > 65535) return fail("FRAMES must be 1 to 65535");
  auto pictures = tools::benchFrames(kind, unsigned(frames));
  if (pictures.empty()) return fail("unknown sample kind '" + kind + "'");
  tools::WriteResult written = tools::writeAnimation(pictures);
  if (!written.ok()) return fail(written.error);
  std::string error;
  if (!writeFile(out, written.file, error)) return fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "script") return tools::scriptCommand(args);
  if (args.size() == 2 && args[0] == "demo") return demo(args[1]);
  if (args.size() == 4 && args[0] == "export" && args[1] == "--flc") return exportFlc(args[2], args[3]);
  if (args.size() == 4 && args[0] == "sample") return sample(args[1], args[2], args[3]);
  std::fputs(USAGE, stderr);
  return 2;
}
