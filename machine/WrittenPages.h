#pragma once
// Which 4 KB pages of a memory may have been written since a mark: set where
// a writable view of the memory is handed out (or a byte written), cleared by
// whoever keeps a copy and puts back only the pages set. Marking is a few
// bit operations per view, never per byte of a copy.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace machine {

class WrittenPages {
 public:
  static constexpr uint32_t PAGE_SHIFT = 12;
  static constexpr uint32_t PAGE_BYTES = 1u << PAGE_SHIFT;

  // Pages covering `bytes` bytes; marks past them are dropped.
  explicit WrittenPages(uint32_t bytes) : bytes_(bytes), words_((pageCount() + 63) / 64, 0) {}

  uint32_t bytes() const { return bytes_; }
  uint32_t pageCount() const { return (bytes_ + PAGE_BYTES - 1) >> PAGE_SHIFT; }

  // The page of the byte at `at`.
  void mark(uint32_t at) {
    uint32_t page = at >> PAGE_SHIFT;
    if (page < pageCount()) words_[page >> 6] |= uint64_t(1) << (page & 63);
  }
  // The pages of `length` bytes from `at`.
  void mark(uint32_t at, size_t length) {
    if (length == 0 || at >= bytes_) return;
    uint32_t last = uint32_t(std::min<uint64_t>(uint64_t(at) + length, bytes_) - 1) >> PAGE_SHIFT;
    for (uint32_t page = at >> PAGE_SHIFT; page <= last;) {
      // The rest of this word's pages up to `last`, in one step.
      uint32_t inWord = page & 63, upTo = std::min<uint32_t>(63, inWord + (last - page));
      uint64_t bits = (upTo == 63 ? ~uint64_t(0) : (uint64_t(1) << (upTo + 1)) - 1) & ~((uint64_t(1) << inWord) - 1);
      words_[page >> 6] |= bits;
      page += upTo - inWord + 1;
    }
  }
  void markAll() { mark(0, bytes_); }
  void clear() { std::fill(words_.begin(), words_.end(), 0); }

  bool marked(uint32_t page) const { return page < pageCount() && (words_[page >> 6] >> (page & 63)) & 1; }
  bool any() const {
    return std::any_of(words_.begin(), words_.end(), [](uint64_t w) { return w != 0; });
  }
  WrittenPages& operator|=(const WrittenPages& other) {
    for (size_t i = 0; i < words_.size() && i < other.words_.size(); ++i) words_[i] |= other.words_[i];
    return *this;
  }

  // Calls f(from, to) for each run of marked pages, as byte offsets (half
  // open, the last cut at `bytes`), lowest first.
  template <class F>
  void forEachRun(F f) const {
    uint32_t pages = pageCount();
    for (uint32_t page = 0; page < pages;) {
      if (!marked(page)) {
        page = (page & 63) == 0 && words_[page >> 6] == 0 ? page + 64 : page + 1;
        continue;
      }
      uint32_t end = page + 1;
      while (end < pages && marked(end)) ++end;
      f(page << PAGE_SHIFT, std::min(end << PAGE_SHIFT, bytes_));
      page = end;
    }
  }

 private:
  uint32_t bytes_;
  std::vector<uint64_t> words_;
};

}  // namespace machine
