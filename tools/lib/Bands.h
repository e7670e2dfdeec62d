#pragma once
// Grouping the changed lines of a picture into bands whose delta bodies each
// stay within a size limit.
#include <cstddef>
#include <vector>

namespace tools {

struct Band {
  unsigned first;  // first changed line of the band
  unsigned last;   // last changed line of the band (inclusive)
};

// `changed` lists the changed lines in rising order. `addCost(previous, line)`
// gives the bytes that `line` adds to a band whose last line so far is
// `previous` (-1 for a band's first line). A line that alone passes the limit
// still gets a band of its own.
template <class AddCost>
std::vector<Band> groupBands(const std::vector<unsigned>& changed, size_t baseCost, size_t limit, AddCost addCost) {
  std::vector<Band> bands;
  size_t size = 0;
  for (unsigned line : changed) {
    if (!bands.empty()) {
      size_t more = addCost(int(bands.back().last), line);
      if (size + more <= limit) {
        size += more;
        bands.back().last = line;
        continue;
      }
    }
    bands.push_back({line, line});
    size = baseCost + addCost(-1, line);
  }
  return bands;
}

}  // namespace tools
