// The record of written pages: ranges mark every page they touch and no
// other, marks past the end are dropped, and runs come back merged.
#include "machine/WrittenPages.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace machine;

namespace {

using Runs = std::vector<std::pair<uint32_t, uint32_t>>;

// Collects the runs in the order the record reports them. Each pair is a half-open byte range, so
// an expected list checks order, merging and both ends at once.
Runs RunsOf(const WrittenPages& w) {
  Runs runs;
  w.forEachRun([&](uint32_t from, uint32_t to) { runs.emplace_back(from, to); });
  return runs;
}

constexpr uint32_t P = WrittenPages::PAGE_BYTES;

TEST(WrittenPages, ARangeMarksThePagesItTouchesAndNoOther) {
  struct Case {
    const char* what;
    uint32_t at;
    size_t length;
    Runs runs;
  } cases[] = {
      {"nothing", 5 * P, 0, {}},
      {"one byte", 5 * P + 7, 1, {{5 * P, 6 * P}}},
      {"a page's last byte and the next one's first", 6 * P - 1, 2, {{5 * P, 7 * P}}},
      {"whole pages exactly", 2 * P, 3 * P, {{2 * P, 5 * P}}},
      {"across a word of pages", 60 * P, 10 * P, {{60 * P, 70 * P}}},
      {"more than a word of pages", 10 * P + 1, 130 * P, {{10 * P, 141 * P}}},
      {"past the end, cut there", 250 * P, 100 * P, {{250 * P, 256 * P}}},
      {"wholly past the end", 256 * P, 10, {}},
  };
  // Each case starts from a fresh record of 256 pages. A range ends with the page of its last
  // byte: 130 pages from 10 * P + 1 have that byte at 140 * P, so page 140 counts and the run ends
  // at 141 * P.
  for (const Case& c : cases) {
    WrittenPages w(256 * P);
    w.mark(c.at, c.length);
    EXPECT_EQ(RunsOf(w), c.runs) << c.what;
    EXPECT_EQ(w.any(), !c.runs.empty()) << c.what;
  }
}

TEST(WrittenPages, RunsAreMergedAndTheLastIsCutAtTheSize) {
  // The last valid byte is 10 * P + 99, and its run must stop at the size, not at 11 * P.
  WrittenPages w(10 * P + 100);  // a part page at the end
  w.mark(0);
  w.mark(P + 5);
  w.mark(4 * P);
  w.mark(10 * P + 99);
  w.mark(10 * P + 100);  // past the end: dropped
  EXPECT_EQ(RunsOf(w), (Runs{{0, 2 * P}, {4 * P, 5 * P}, {10 * P, 10 * P + 100}}));
  // Cleared first, so that the single run below can come from markAll alone.
  w.clear();
  EXPECT_FALSE(w.any());
  w.markAll();
  EXPECT_EQ(RunsOf(w), (Runs{{0, 10 * P + 100}}));
}

TEST(WrittenPages, OneRecordTakesInAnothersMarks) {
  WrittenPages a(200 * P), b(200 * P);
  a.mark(3 * P, 1);
  b.mark(4 * P, 1);
  b.mark(150 * P, 1);
  a |= b;
  EXPECT_EQ(RunsOf(a), (Runs{{3 * P, 5 * P}, {150 * P, 151 * P}}));
  EXPECT_EQ(RunsOf(b), (Runs{{4 * P, 5 * P}, {150 * P, 151 * P}})) << "the other is unchanged";
}

}  // namespace
