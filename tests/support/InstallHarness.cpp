/*
 * Runs the installer on an emulated machine and gathers what it did into an InstallRun. The
 * constructor makes the two folders that run() maps as C: and D:, so a test fills them first,
 * calls run() and then looks at the destination. During the run, KeyHost feeds the scripted keys,
 * one per input poll, and writes screens and bells straight into the result. Once the keys are
 * used up it ends the run with an idle-limit break.
 */
#include "tests/support/InstallHarness.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "install/MainRoutine.h"
#include "machine/Machine.h"
#include "machine/Screen.h"
#include "tests/support/FakeHost.h"
#include "tools/lib/DirectiveWriter.h"

namespace testing_support {

namespace {

class KeyHost : public FakeHost {
 public:
  KeyHost(std::string_view keys, InstallRun& run) : keys_(keys), run_(run) {}

  void pollInput(machine::InputSink& sink, int64_t) override {
    if (next_ >= keys_.size()) return;
    machine::InputEvent key;
    key.ascii = uint8_t(keys_[next_++]);
    // A zero byte takes the next byte as its scan code: the two bytes 0, 0x48 make one key with
    // ascii 0 and scan 0x48. The keys must then come with a length, since a plain literal ends at
    // its first zero.
    if (key.ascii == 0 && next_ < keys_.size()) key.scan = uint8_t(keys_[next_++]);
    sink.deliver(key);
  }
  // Only an idle call after the last key arms the break, so the program still gets to act on that
  // key.
  void idle(int64_t) override { ranOut_ = next_ >= keys_.size(); }
  machine::BreakKind pendingBreak() override {
    if (!ranOut_ || given_) return machine::BreakKind::None;
    // Given once; later calls return None, so whatever runs after the break is not broken into
    // again.
    given_ = true;
    return machine::BreakKind::IdleLimit;
  }
  void keyRead(const machine::Screen& screen) override {
    TextSnapshot s;
    s.mode = screen.textMode();
    s.cursor = screen.cursorCell();
    std::copy(screen.cells(), screen.cells() + s.cells.size(), s.cells.begin());
    run_.screens.push_back(s);
  }
  void bell() override { ++run_.bells; }

 private:
  std::string keys_;
  size_t next_ = 0;
  bool ranOut_ = false, given_ = false;
  InstallRun& run_;
};

}  // namespace

std::string TextSnapshot::row(int r) const {
  std::string text;
  for (int c = 0; c < 80; ++c) text += char(character(c, r));
  return text;
}

bool TextSnapshot::shows(std::string_view text) const {
  // Rows are searched one by one, so text that wraps onto the next row is not found.
  for (int r = 0; r < 25; ++r)
    if (row(r).find(text) != std::string::npos) return true;
  return false;
}

bool InstallRun::showed(std::string_view text) const {
  for (const TextSnapshot& s : screens)
    if (s.shows(text)) return true;
  return false;
}

std::string DirectiveWith(std::string_view space, std::string_view defaultPath,
                          std::initializer_list<std::string_view> commands) {
  std::string text = tools::directiveFile({":NAME", "Game", ":SPACE", space, ":DEFAULT", defaultPath});
  for (std::string_view line : commands) text.append(line).append("\r\n");
  return text;
}

InstallHarness::InstallHarness() {
  ::mkdir(source().c_str(), 0777);
  ::mkdir(dest().c_str(), 0777);
}

void InstallHarness::sourceFile(const std::string& name, std::string_view bytes) const {
  std::ofstream(source() + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void InstallHarness::destFile(const std::string& name, std::string_view bytes) const {
  std::ofstream(dest() + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string InstallHarness::destBytes(const std::string& name) const {
  std::ifstream in(dest() + "/" + name, std::ios::binary);
  if (!in) return "<none>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool InstallHarness::destIsDirectory(const std::string& name) const {
  struct stat st;
  return ::stat((dest() + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

InstallRun InstallHarness::run(std::string_view keys, const Settings& settings) const {
  InstallRun result;
  KeyHost host(keys, result);
  host.fs.diskRoom = settings.diskRoom;
  machine::MachineConfig config;
  config.mono = settings.mono;
  config.screenConsole = true;
  machine::Machine pc(host, config);
  pc.files.mapDrive('C', source());
  pc.files.mapDrive('D', dest());
  pc.files.setFreeBytes('D', settings.freeBytes);
  pc.files.setCurrentHostDirectory(source());
  machine::ProcessEnd end = pc.run("C:\\INSTALL.EXE", "", install::IMAGE_PARAGRAPHS,
                                   [&](const machine::Process& p) { install::ProcessEntry(pc, p); });
  result.status = end.status;
  result.fileWrites = host.fs.writes;
  result.breakKind = end.breakKind;
  // After a break `out` stays empty, so check keysRanOut() before reading anything into that.
  if (end.breakKind == machine::BreakKind::None) result.out = pc.console.lastWords();
  return result;
}

}  // namespace testing_support
