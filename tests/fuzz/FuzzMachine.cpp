#include "tests/fuzz/FuzzMachine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/adapters/Adapters.h"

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
machine::BreakKind FuzzHost::pendingBreak() {
  if (breakAtNanos && clock && clock->now() >= breakAtNanos) breakNow = machine::BreakKind::Interrupt;
  return FakeHost::pendingBreak();
}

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
  host.clock = &m.clock;
  if (host.disk.makeDirectory(directory_) != 0) std::abort();
  m.files.mapDrive('C', directory_);
  m.files.setCurrentHostDirectory(directory_);
  keep();
}

FuzzMachine::~FuzzMachine() { m.files.closeAll(); }

namespace {
std::vector<int16_t> UniformPages(const std::vector<uint8_t>& kept);
}  // namespace

void FuzzMachine::keep() {
  // Programs write conventional memory only; the rest is the BIOS's and the
  // video ROM's, and stays as it is.
  const uint8_t* mem = std::as_const(m.memory).data();
  memory_.assign(mem, mem + size_t(m.config.conventionalKb) * 1024);
  vram_.assign(m.vga.pixels(), m.vga.pixels() + m.vga.vramSize());
  memoryFill_ = UniformPages(memory_);
  vramFill_ = UniformPages(vram_);
  // Views handed out before now may still be held (the player's buffers):
  // their pages are put back after every input, whether marked again or not.
  keptViews_ |= m.memory.handedOut();
  m.memory.clearWritten();
  m.vga.clearWritten();
  devices_.keep();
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

void FuzzMachine::reset() {
  m.files.closeAll();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (m.files.driveMapped(letter) && keptDrives_.find(letter) == std::string::npos) m.files.unmapDrive(letter);
  host.disk.restore();
  // The devices first: the text screen's board afresh writes the BIOS data
  // and clears display memory, both put back after it.
  if (!devices_.graphics()) {
    // A routine may have left the text buffer anywhere, and it lies outside
    // the memory put back: a board of the same kind afresh, in text mode as
    // at power-on, before its registers are put back as kept.
    m.installAdapter(machine::CreateAdapter(m.config.adapter, m.config.vramKb, m.config.vesaGranularityKb));
  }
  devices_.restore();
  restoreMemory();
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

namespace {

constexpr uint32_t PAGE = machine::WrittenPages::PAGE_BYTES;

// For each page of `kept`, the byte every one of its bytes is, or -1.
std::vector<int16_t> UniformPages(const std::vector<uint8_t>& kept) {
  std::vector<int16_t> fill;
  for (size_t from = 0; from < kept.size(); from += PAGE) {
    size_t to = std::min(kept.size(), from + PAGE);
    bool same = std::all_of(kept.begin() + long(from), kept.begin() + long(to), [&](uint8_t b) { return b == kept[from]; });
    fill.push_back(same ? int16_t(kept[from]) : int16_t(-1));
  }
  return fill;
}

// Puts back bytes [from, to) of `into` from `kept`, a page at a time: a page
// kept all one byte (most of them: zeros, unused display memory) is filled,
// which writes its bytes without reading a copy.
void PutBack(uint8_t* into, const std::vector<uint8_t>& kept, const std::vector<int16_t>& fill, uint32_t from, uint32_t to) {
  to = uint32_t(std::min<size_t>(to, kept.size()));
  for (uint32_t at = from; at < to;) {
    uint32_t end = std::min(to, (at / PAGE + 1) * PAGE);
    int16_t value = fill[at / PAGE];
    if (value >= 0)
      std::memset(into + at, value, end - at);
    else
      std::memcpy(into + at, kept.data() + at, end - at);
    at = end;
  }
}

}  // namespace

void FuzzMachine::restoreMemory() {
  machine::WrittenPages pages = keptViews_;
  pages |= m.memory.written();
  uint8_t* mem = m.memory.span(0, memory_.size()).data();
  pages.forEachRun([&](uint32_t from, uint32_t to) { PutBack(mem, memory_, memoryFill_, from, to); });
  m.memory.clearWritten();
  // Display memory is only ever written behind the write window (or all of
  // it by a mode set), which marks its pages.
  machine::WrittenPages shown = m.vga.written();
  uint8_t* vram = m.vga.vram().data();
  shown.forEachRun([&](uint32_t from, uint32_t to) { PutBack(vram, vram_, vramFill_, from, to); });
  m.vga.clearWritten();
  if (++resets_ % VERIFY_EVERY == 0) verifyRestored();
}

// The marks are what the restore trusts; now and then all of memory is
// compared, so that a write that was never marked shows.
void FuzzMachine::verifyRestored() {
  if (std::memcmp(std::as_const(m.memory).data(), memory_.data(), memory_.size()) != 0) {
    std::fprintf(stderr, "conventional memory was written without its page being marked\n");
    std::abort();
  }
  if (std::memcmp(m.vga.pixels(), vram_.data(), vram_.size()) != 0) {
    std::fprintf(stderr, "display memory was written without its page being marked\n");
    std::abort();
  }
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
