#pragma once
// Which 4 KB pages of a memory may have been written since a mark: set where
// a writable view of the memory is handed out (or a byte written), cleared by
// whoever keeps a copy and puts back only the pages set. Marking is a few
// bit operations per view, never per byte of a copy; the range work is out
// of line, in the machine's own code, whose comparisons a fuzzer does not
// trace.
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
  explicit WrittenPages(uint32_t bytes)
      : bytes_(bytes), pages_((bytes + PAGE_BYTES - 1) >> PAGE_SHIFT), words_((pages_ + 63) / 64, 0) {}

  uint32_t bytes() const { return bytes_; }
  uint32_t pageCount() const { return pages_; }

  // The page of the byte at `at`: a byte write's mark, kept to a test and a store.
  void mark(uint32_t at) {
    uint32_t page = at >> PAGE_SHIFT;
    if (page < pages_) words_[page >> 6] |= uint64_t(1) << (page & 63);
  }
  // The pages of `length` bytes from `at`.
  void mark(uint32_t at, size_t length);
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
    uint32_t from = 0, to = 0;
    while (nextRun(to, from, to)) f(from, to);
  }
  // The first run of marked pages at or after byte offset `after`, as for
  // forEachRun; false when there is none.
  bool nextRun(uint32_t after, uint32_t& from, uint32_t& to) const;

 private:
  uint32_t bytes_, pages_;
  std::vector<uint64_t> words_;
};

}  // namespace machine
