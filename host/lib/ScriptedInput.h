#pragma once
// Hands a parsed input script to the machine: each event at the first input
// poll at which it is due (its machine time reached, or its frame shown).
#include <cstdint>
#include <vector>

#include "host/lib/InputScript.h"

namespace host {

class ScriptedInput {
 public:
  explicit ScriptedInput(std::vector<ScriptedEvent> events = {});

  // A "frame" event of the run happened.
  void frameShown() { ++frames_; }
  uint64_t framesShown() const { return frames_; }

  // Delivers every event due at `nowNanos`, in script order; returns how many.
  size_t deliverDue(machine::InputSink& sink, int64_t nowNanos);

  // An event timed by "at" is still to come: it will arrive as time passes.
  bool timedPending() const { return nextTimed_ < timed_.size(); }
  bool usedUp() const { return !timedPending() && nextFramed_ >= framed_.size(); }

 private:
  struct Entry {
    int64_t due;  // nanoseconds, or a frame number
    size_t order;
    machine::InputEvent event;
  };
  std::vector<Entry> timed_, framed_;  // each sorted by due, then order
  size_t nextTimed_ = 0, nextFramed_ = 0;
  uint64_t frames_ = 0;
  std::vector<const Entry*> due_;  // reused between polls
};

}  // namespace host
