/*
 * Plays a fixed string of key bytes to the program and writes the screen out at each key read.
 * Trouble is not reported where it arises: keyRead and idle only record it, and pendingBreak later
 * hands it over as a break, once for each cause.
 */
#include "host/lib/HeadlessInstallHost.h"

#include <cerrno>
#include <cstring>

#include "host/lib/TextDump.h"

namespace host {

HeadlessInstallHost::~HeadlessInstallHost() {
  if (screens_) std::fclose(screens_);
}

std::string HeadlessInstallHost::openScreens(const std::string& path) {
  screens_ = std::fopen(path.c_str(), "we");
  if (!screens_) return "cannot write " + path + ": " + std::strerror(errno);
  screensPath_ = path;
  return "";
}

void HeadlessInstallHost::pollInput(machine::InputSink& sink, int64_t) {
  // One key per poll: DOS takes each as the program reads it.
  if (next_ >= keys_.size()) return;
  machine::InputEvent key;
  key.ascii = uint8_t(keys_[next_++]);
  // A zero byte takes the next byte as its scan code: 0x00 0x3B becomes one event, not two.
  if (key.ascii == 0 && next_ < keys_.size()) key.scan = uint8_t(keys_[next_++]);
  sink.deliver(key);
}

void HeadlessInstallHost::idle(int64_t) {
  // Set here and not when the last key is delivered, since the program may still have work to do
  // with that key.
  if (next_ >= keys_.size()) ranOut_ = true;
}

machine::BreakKind HeadlessInstallHost::pendingBreak() {
  machine::BreakKind signal = PosixHost::pendingBreak();
  if (signal != machine::BreakKind::None) return signal;
  // A write failure is given before the end of the keys when both are waiting.
  if (!failure_.empty() && !failureGiven_) {
    failureGiven_ = true;
    return machine::BreakKind::HostFailure;
  }
  if (ranOut_ && !ranOutGiven_) {
    ranOutGiven_ = true;
    return machine::BreakKind::IdleLimit;
  }
  return machine::BreakKind::None;
}

void HeadlessInstallHost::keyRead(const machine::Screen& screen) {
  ++reads_;
  // After a failure nothing more is written, so the first error text stays; reads_ still counts.
  if (!screens_ || !failure_.empty()) return;
  std::string dump = textDump(screen, reads_);
  if (std::fwrite(dump.data(), 1, dump.size(), screens_) != dump.size() || std::fflush(screens_) != 0)
    failure_ = "cannot write " + screensPath_ + ": " + std::strerror(errno);
}

}  // namespace host
