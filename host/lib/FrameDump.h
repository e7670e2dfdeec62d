#pragma once
// --dump=DIR: every dump event writes DIR/NNNNNN.png (from 000001) and one
// line "NNNNNN EVENT DETAIL" in DIR/index.txt. An empty detail leaves the
// line as "NNNNNN EVENT", with no trailing space; control characters in the
// detail become '?', so that each event stays one line. A picture is never
// left half written, and a FIFO or device in the way is refused at once.
#include <string>
#include <string_view>
#include <vector>

#include "machine/Host.h"
#include "machine/Screen.h"

namespace host {

class FrameDump {
 public:
  FrameDump() = default;
  ~FrameDump();
  FrameDump(const FrameDump&) = delete;
  FrameDump& operator=(const FrameDump&) = delete;

  // Prepares `dir` (prepareDumpFolder: created, or an earlier dump
  // cleared, or refused) and starts an empty index.txt there. Returns an
  // error text, empty when ready.
  std::string open(const std::string& dir);
  bool isOpen() const { return indexFd_ >= 0; }

  // Writes the screen as the next picture, then its index line.
  std::string write(machine::MarkEvent event, std::string_view detail, const machine::Screen& screen);
  unsigned written() const { return count_; }

 private:
  std::string pathOf(std::string_view name) const;

  std::string dir_;
  int indexFd_ = -1;
  unsigned count_ = 0;
  std::vector<uint8_t> png_;  // reused between pictures
};

}  // namespace host
