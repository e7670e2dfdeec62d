#include "machine/WrittenPages.h"

#include <bit>

namespace machine {

void WrittenPages::mark(uint32_t at, size_t length) {
  if (length == 0 || at >= bytes_) return;
  uint32_t first = at >> PAGE_SHIFT;
  uint32_t last = uint32_t(std::min<uint64_t>(uint64_t(at) + length, bytes_) - 1) >> PAGE_SHIFT;
  // A word of pages at a time: the bits from `first` in the first word, up
  // to `last` in the last one.
  for (uint32_t word = first >> 6; word <= last >> 6; ++word) {
    uint64_t bits = ~uint64_t(0);
    if (word == first >> 6) bits &= ~uint64_t(0) << (first & 63);
    if (word == last >> 6) bits &= ~uint64_t(0) >> (63 - (last & 63));
    words_[word] |= bits;
  }
}

bool WrittenPages::nextRun(uint32_t after, uint32_t& from, uint32_t& to) const {
  uint32_t pages = pageCount();
  uint32_t page = (after + PAGE_BYTES - 1) >> PAGE_SHIFT;
  // The first marked page, then the first unmarked one after it.
  auto scan = [&](uint32_t start, bool wanted) {
    for (uint32_t p = start; p < pages;) {
      uint64_t word = words_[p >> 6];
      if (!wanted) word = ~word;
      word &= ~uint64_t(0) << (p & 63);
      if (word != 0) return std::min(pages, (p & ~63u) + uint32_t(std::countr_zero(word)));
      p = (p & ~63u) + 64;
    }
    return pages;
  };
  uint32_t start = scan(page, true);
  if (start >= pages) return false;
  uint32_t end = scan(start + 1, false);
  from = start << PAGE_SHIFT;
  to = std::min(end << PAGE_SHIFT, bytes_);
  return true;
}

}  // namespace machine
