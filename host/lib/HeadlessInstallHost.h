#pragma once
// The installer's host without a screen: keys from --keys, the screen
// appended to --screens at every key read, and the end of the run when the
// program waits for a key that will never come.
#include <cstdio>
#include <string>

#include "host/lib/PosixHost.h"

namespace host {

class HeadlessInstallHost : public PosixHost {
 public:
  explicit HeadlessInstallHost(std::string keys) : keys_(std::move(keys)) {}
  ~HeadlessInstallHost() override;

  // --screens=FILE, written afresh; an error text, empty when open.
  std::string openScreens(const std::string& path);

  void pollInput(machine::InputSink& sink, int64_t nowNanos) override;
  void idle(int64_t nowNanos) override;
  machine::BreakKind pendingBreak() override;
  void keyRead(const machine::Screen& screen) override;

  // The program waited for a key after the last one was used.
  bool keysRanOut() const { return ranOut_; }
  // A failure writing the screens (the run was ended for it); empty if none.
  const std::string& failure() const { return failure_; }

 private:
  std::string keys_;
  size_t next_ = 0;
  bool ranOut_ = false, ranOutGiven_ = false, failureGiven_ = false;
  std::FILE* screens_ = nullptr;
  std::string screensPath_, failure_;
  unsigned reads_ = 0;
};

}  // namespace host
