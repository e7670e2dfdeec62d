#include "tests/fuzz/FuzzMachine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fuzzing {

namespace {

std::vector<std::string> FilesIn(machine::HostFiles& files, const std::string& dir) {
  auto names = files.list(dir);
  if (!names.ok()) std::abort();
  std::sort(names.value.begin(), names.value.end());
  return std::move(names.value);
}

}  // namespace

void FuzzHost::pollInput(machine::InputSink& sink, int64_t nowNanos) {
  FakeHost::pollInput(sink, nowNanos);
  if (breakAtNanos && nowNanos >= breakAtNanos) breakNow = machine::BreakKind::Interrupt;
}

// Here, where its comparisons are not traced (asked at every service call).
machine::BreakKind FuzzHost::pendingBreak() { return FakeHost::pendingBreak(); }

machine::MachineConfig FuzzMachine::quietConfig(unsigned displayKb) {
  machine::MachineConfig config;
  config.time = machine::TimeMode::Virtual;
  config.emsKb = 0;
  config.vramKb = displayKb;
  return config;
}

namespace {

machine::MachineConfig FuzzTime(machine::MachineConfig config) {
  config.time = machine::TimeMode::Virtual;
  config.portReadNanos = FuzzMachine::PORT_READ_NANOS;
  return config;
}

}  // namespace

FuzzMachine::FuzzMachine(machine::MachineConfig config) : m(host, FuzzTime(config)) {
  if (host.disk.makeDirectory(directory_) != 0) std::abort();
  m.files.mapDrive('C', directory_);
  m.files.setCurrentHostDirectory(directory_);
  keep();
}

FuzzMachine::~FuzzMachine() { m.files.closeAll(); }

void FuzzMachine::keep() {
  // Programs write conventional memory only; the rest is the BIOS's and the
  // video ROM's, and stays as it is.
  const uint8_t* mem = m.memory.data();
  memory_.assign(mem, mem + size_t(m.config.conventionalKb) * 1024);
  std::span<uint8_t> vram = m.vga.vram();
  vram_.assign(vram.begin(), vram.end());
  auto dac = m.vga.palette();
  dac_.assign(dac.begin(), dac.end());
  graphics_ = m.vga.graphics();
  keptFiles_ = FilesIn(host.disk, directory_);
  host.disk.keep();
  keptDrives_.clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (m.files.driveMapped(letter)) keptDrives_.push_back(letter);
}

bool FuzzMachine::made(const std::string& name) const {
  return !std::binary_search(keptFiles_.begin(), keptFiles_.end(), name) &&
         std::find(inputFiles_.begin(), inputFiles_.end(), name) == inputFiles_.end();
}

bool FuzzMachine::madeFiles() {
  for (const std::string& name : FilesIn(host.disk, directory_))
    if (made(name)) return true;
  return false;
}

void FuzzMachine::reset(size_t displayBytes) {
  m.files.closeAll();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (m.files.driveMapped(letter) && keptDrives_.find(letter) == std::string::npos) m.files.unmapDrive(letter);
  host.disk.restore();
  std::memcpy(m.memory.data(), memory_.data(), memory_.size());
  if (m.vga.graphics() != graphics_) {
    if (!graphics_) m.videoBios.setStandardMode(m.config.mono ? 7 : 3, true);
    m.vga.setGraphics(graphics_);
  }
  std::memcpy(m.vga.vram().data(), vram_.data(), std::min(displayBytes, vram_.size()));
  // The DAC back through its ports, as a program would load it: the
  // entries from the first that differs to the last.
  auto dac = m.vga.palette();
  auto first = std::mismatch(dac.begin(), dac.end(), dac_.begin()).first;
  if (first != dac.end()) {
    size_t from = size_t(first - dac.begin()) / 3, to = dac_.size() / 3;
    while (to > from && std::equal(dac.begin() + 3 * (to - 1), dac.begin() + 3 * to, dac_.begin() + 3 * (to - 1))) --to;
    m.io.out8(0x3C8, uint8_t(from));
    for (size_t i = 3 * from; i < 3 * to; ++i) m.io.out8(0x3C9, dac_[i]);
  }
  m.io.out8(0x3C8, 0);  // the write index where a full load leaves it
  while (!m.keyboard.empty()) m.keyboard.pop();
  m.mouse = machine::Mouse{};
  // The host as a new one: no input due, polls counted from the start.
  host.events.clear();
  host.eventsAtPoll.clear();
  host.keysAfterFrame.clear();
  host.frameMarks = 0;
  host.polls = 0;
  host.breakAtPoll = 0;
  host.breakAtNanos = 0;
  host.breakNow = machine::BreakKind::None;
  host.out.clear();
  host.err.clear();
  host.marks.clear();
}

void FuzzMachine::bound(int polls, int64_t nanos) {
  host.breakAtPoll = host.polls + polls;
  host.breakAtNanos = m.clock.now() + nanos;
}

std::string FuzzMachine::writeFile(const std::string& name, const uint8_t* data, size_t size) {
  if (std::find(inputFiles_.begin(), inputFiles_.end(), name) == inputFiles_.end()) inputFiles_.push_back(name);
  if (host.disk.put(directory_ + "/" + name, {data, size}) != 0) std::abort();
  return "C:\\" + name;
}

}  // namespace fuzzing
