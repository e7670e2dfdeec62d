/*
 * Runs the two script subcommands: one assembles a text and writes the resulting bytes, the other
 * prints a script file as text. scriptCommand picks between them by argument count and fixed
 * positions, so "-o" must come after the source. The input is read whole before any work starts.
 * The output file is opened only once assembly has succeeded, so a faulty source leaves an earlier
 * output as it was.
 */
#include "tools/lib/ScriptCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/lib/ScriptAssembler.h"
#include "tools/lib/ScriptDisassembler.h"

namespace tools {

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "flick: %s\n", message.c_str());
  return 2;
}

bool readAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result is never
// empty.
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int build(const std::string& src, const std::string& out) {
  std::string text;
  if (!readAll(src, text)) return fail("cannot read " + src + ": " + std::strerror(errno));
  ScriptBuild built = assembleScript(text, src, directoryOf(src));
  if (!built.ok()) return fail(built.error);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(built.file.data()), std::streamsize(built.file.size()));
  // Closing pushes out what is still buffered, so the check below also sees a write that fails
  // only at this point.
  file.close();
  if (!file) return fail("cannot write " + out + ": " + std::strerror(errno));
  return 0;
}

int dump(const std::string& in) {
  std::string bytes;
  if (!readAll(in, bytes)) return fail("cannot read " + in + ": " + std::strerror(errno));
  ScriptDump d = disassembleScript(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!d.ok()) return fail(in + ": " + d.error);
  std::fwrite(d.text.data(), 1, d.text.size(), stdout);
  return 0;
}

}  // namespace

int scriptCommand(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[1] == "--help") {
    std::fputs(SCRIPT_USAGE, stdout);
    return 0;
  }
  if (args.size() == 5 && args[1] == "build" && args[3] == "-o") return build(args[2], args[4]);
  if (args.size() == 3 && args[1] == "dump") return dump(args[2]);
  std::fputs(SCRIPT_USAGE, stderr);
  return 2;
}

}  // namespace tools
