#pragma once
// Splitting a span of units (pixels or pixel pairs) into the literal and fill
// packets that the picture encodings share; each encoding writes its own
// packet bytes from the pieces.
#include <cstddef>
#include <vector>

namespace tools {

struct RunRules {
  size_t minFill;     // runs of at least this many equal units become fills
  size_t maxLiteral;  // units one literal packet can hold
  size_t maxFill;     // units one fill packet can hold
};

struct RunPiece {
  size_t start;   // first unit, relative to the span
  size_t length;  // units, at least 1
  bool fill;      // all units equal to the first
};

// `equal(i, j)` tells whether units i and j of the span are the same.
template <class Equal>
std::vector<RunPiece> splitRuns(size_t count, const RunRules& rules, Equal equal) {
  std::vector<RunPiece> pieces;
  auto emit = [&](size_t start, size_t length, bool fill) {
    const size_t most = fill ? rules.maxFill : rules.maxLiteral;
    for (; length > 0;) {
      size_t take = length < most ? length : most;
      pieces.push_back({start, take, fill});
      start += take;
      length -= take;
    }
  };
  size_t literalStart = 0;
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    while (i + run < count && equal(i, i + run)) ++run;
    if (run >= rules.minFill) {
      emit(literalStart, i - literalStart, false);
      emit(i, run, true);
      literalStart = i + run;
    }
    i += run;
  }
  emit(literalStart, count - literalStart, false);
  return pieces;
}

}  // namespace tools
