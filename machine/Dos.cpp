#include "machine/Dos.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/Machine.h"
#include "machine/ProcessEnded.h"

namespace machine {

namespace {
// Two clock reads closer than this are a polling loop: real time sleeps a
// little, well below one 256th of a tick, instead of spinning.
constexpr int64_t POLL_GAP_NANOS = 400'000;
constexpr int64_t POLL_SLEEP_NANOS = 180'000;
// While a program waits on the clock, the host shows the screen and takes
// input this often.
constexpr int64_t HOST_POLL_NANOS = 2'000'000;
// A long BIOS wait is slept in pieces this long, the host polled between them.
constexpr int64_t WAIT_SLICE_NANOS = 40'000'000;
}  // namespace

Dos::Dos(Machine& machine) : m_(machine) {}

DosDate Dos::date() {
  m_.checkBreak();
  uint64_t days = m_.pit.ticksSinceStartMidnight() / Clock::TICKS_PER_DAY;
  std::chrono::sys_days today = startDay_ + std::chrono::days(days);
  std::chrono::year_month_day ymd(today);
  std::chrono::weekday wd(today);
  return DosDate{uint16_t(int(ymd.year())), uint8_t(unsigned(ymd.month())), uint8_t(unsigned(ymd.day())),
                 uint8_t(wd.c_encoding())};
}

uint8_t Dos::currentDrive() {
  m_.checkBreak();
  return uint8_t(m_.files.currentDrive() - 'A');
}

bool Dos::pollCharacter(uint8_t& ch) {
  m_.checkBreak();
  if (pendingScan_) {
    pendingScan_ = false;
    ch = scan_;
    return true;
  }
  m_.pollInput();
  m_.checkBreak();
  if (m_.keyboard.empty()) {
    m_.host.idle(m_.clock.now());
    m_.checkBreak();
    return false;
  }
  Keyboard::Key k = m_.keyboard.pop();
  ch = k.ascii;
  if (k.ascii == 0) {
    pendingScan_ = true;
    scan_ = k.scan;
  }
  return true;
}

uint8_t Dos::readCharacter() {
  constexpr uint8_t CTRL_C = 3;
  m_.checkBreak();
  m_.host.keyRead(m_.vga);
  uint8_t ch;
  bool extended = pendingScan_;  // the second byte of a key is no Ctrl-C
  while (!pollCharacter(ch)) m_.clock.wait(HOST_POLL_NANOS);
  if (ch == CTRL_C && !extended) m_.breakNow(BreakKind::Interrupt);
  m_.console.startLastWords();
  return ch;
}

void Dos::writeCharacter(uint8_t ch) {
  m_.checkBreak();
  m_.console.writeCharacter(ch);
}

void Dos::printString(FarPtr text) {
  m_.checkBreak();
  // Up to the '$' and at most 64 KB on (where a string without one ends),
  // in at most two pieces: addresses wrap at 1 MiB.
  const Memory& memory = m_.memory;
  std::vector<uint8_t> bytes;
  uint32_t at = text.linear() & Memory::MASK;
  for (uint32_t left = 0x10000; left > 0; at = 0) {
    uint32_t n = std::min(left, Memory::SIZE - at);
    const uint8_t* from = memory.span(at, n).data();
    const auto* end = static_cast<const uint8_t*>(std::memchr(from, '$', n));
    bytes.insert(bytes.end(), from, end ? end : from + n);
    if (end) break;
    left -= n;
  }
  m_.console.write(OutputStream::Stdout, bytes);
}

FarPtr Dos::vector(uint8_t number) { return m_.memory.readFar(layout::INTERRUPT_TABLE + number * 4u); }

void Dos::setVector(uint8_t number, FarPtr handler) {
  m_.memory.writeFar(layout::INTERRUPT_TABLE + number * 4u, handler);
}

void Dos::terminate(uint8_t status) {
  runTerminateHandlers();
  throw ProcessEnded{status};
}

void Dos::runTerminateHandlers() {
  // Once per process: an exit from within a handler, or the unwinding after
  // Machine::terminateInPlace, does not run them again.
  if (m_.terminating_) return;
  m_.terminating_ = true;
  // DOS continues at the terminate address in the prefix; a program that
  // hooked it gets control there first.
  FarPtr at = m_.memory.readFar(linearOf(m_.process_.psp, 0x0A));
  for (int hops = 0; hops < 16 && at != layout::PARENT_RESUME; ++hops) {
    auto native = m_.natives_.find(at.linear());
    if (native == m_.natives_.end()) break;  // nothing we can run there: the parent resumes
    at = native->second();
  }
}

void Dos::biosWait(uint32_t microseconds) {
  m_.checkBreak();
  int64_t left = int64_t(microseconds) * 1000;
  while (left > 0) {
    int64_t slice = std::min(left, WAIT_SLICE_NANOS);
    m_.clock.wait(slice);
    left -= slice;
    if (m_.clock.mode() == TimeMode::Real) {
      m_.host.present(m_.vga);
      m_.host.pollInput(m_.sink_, m_.clock.now());
    }
    m_.checkBreak();
  }
}

uint32_t Dos::readTicks(bool& midnight) {
  m_.checkBreak();
  m_.clock.charge(Clock::CLOCK_READ_COST);
  if (m_.clock.mode() == TimeMode::Real) {
    int64_t now = m_.clock.now();
    if (lastClockRead_ >= 0 && now - lastClockRead_ < POLL_GAP_NANOS) {
      // A program waiting on the clock: give the host its CPU back, and let
      // it show the screen and take input meanwhile.
      m_.host.sleepNanos(POLL_SLEEP_NANOS);
      if (now - lastHostPoll_ >= HOST_POLL_NANOS) {
        lastHostPoll_ = now;
        m_.host.present(m_.vga);
        m_.host.pollInput(m_.sink_, m_.clock.now());
      }
    }
    lastClockRead_ = m_.clock.now();
  }
  uint64_t ticks = m_.pit.ticksSinceStartMidnight();
  uint64_t day = ticks / Clock::TICKS_PER_DAY;
  midnight = day > reportedDay_;
  reportedDay_ = day;
  return storeTicks(ticks);
}

uint32_t Dos::biosDataTicks() { return storeTicks(m_.pit.ticksSinceStartMidnight()); }

// Flattened, for the memory's own copy of its writers (as the chain's walk).
[[gnu::flatten]] uint32_t Dos::storeTicks(uint64_t ticks) {
  uint32_t count = uint32_t(ticks % Clock::TICKS_PER_DAY);
  m_.memory.write32(linearOf(layout::BIOS_DATA, 0x6C), count);
  return count;
}

}  // namespace machine
