/*
 * Splits the script into a queue by time and a queue by frame, each sorted once and then walked by
 * an index that only moves forward. Each poll gathers what is due from both.
 */
#include "host/lib/ScriptedInput.h"

#include <algorithm>

namespace host {

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) {
  for (size_t i = 0; i < events.size(); ++i) {
    const ScriptedEvent& e = events[i];
    if (e.when == ScriptedEvent::When::AtMillis)
      timed_.push_back({e.value * 1'000'000, i, e.event});
    else
      framed_.push_back({e.value, i, e.event});
  }
  auto byDue = [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; };
  std::sort(timed_.begin(), timed_.end(), byDue);
  std::sort(framed_.begin(), framed_.end(), byDue);
}

size_t ScriptedInput::deliverDue(machine::InputSink& sink, int64_t nowNanos) {
  // The pointers gathered here stay valid because only the constructor fills the two queues.
  due_.clear();
  while (nextTimed_ < timed_.size() && timed_[nextTimed_].due <= nowNanos) due_.push_back(&timed_[nextTimed_++]);
  while (nextFramed_ < framed_.size() && uint64_t(framed_[nextFramed_].due) <= frames_)
    due_.push_back(&framed_[nextFramed_++]);
  // If events written for 20 ms and then 10 ms are both due at one poll, the queue yields 10
  // first; this sort puts the 20 ms event back in front, as written.
  std::sort(due_.begin(), due_.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  for (const Entry* e : due_) sink.deliver(e->event);
  return due_.size();
}

}  // namespace host
