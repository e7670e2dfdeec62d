#include "tools/lib/LzssCompressor.h"

#include <algorithm>
#include <limits>

#include "tools/lib/LzssStream.h"

namespace tools {

namespace {

constexpr uint32_t LITERAL_BITS = 9;
constexpr uint32_t REFERENCE_BITS = 17;

inline uint32_t prefixHash(const uint8_t* p, unsigned bits) {
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  return (v * 2654435761u) >> (32 - bits);
}

inline size_t matchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

LzssCompressor::LzssCompressor(LzssOptions options) : options_(options), head_(size_t(1) << HASH_BITS, 0) {}

void LzssCompressor::startCall(size_t n) {
  // Keep base_ + n + 1 from wrapping; clearing once in a few gigabytes costs nothing.
  if (n + 1 > std::numeric_limits<uint32_t>::max() - base_) {
    std::fill(head_.begin(), head_.end(), 0);
    previous_.fill(0);
    base_ = 0;
  }
  length_.assign(n, 0);
  distance_.assign(n, 0);
  cost_.assign(n + 1, 0);
}

void LzssCompressor::findLongestMatches(std::span<const uint8_t> input) {
  const uint8_t* d = input.data();
  const size_t n = input.size();
  for (size_t i = 0; i + LZSS_MIN_LENGTH <= n; ++i) {
    const size_t limit = std::min(LZSS_MAX_LENGTH, n - i);
    const uint32_t h = prefixHash(d + i, HASH_BITS);
    // The match at the position before, one byte shorter, is a match here
    // too; in runs and repeated rows it is often already the longest.
    size_t best = 0;
    size_t bestDistance = 0;
    if (i > 0 && length_[i - 1] > LZSS_MIN_LENGTH) {
      bestDistance = distance_[i - 1];
      best = length_[i - 1] - 1;
      while (best < limit && d[i + best] == d[i + best - bestDistance]) ++best;
    }
    uint32_t candidate = best == limit ? 0 : head_[h];
    for (unsigned tries = options_.maxChain; tries > 0 && candidate > base_; --tries) {
      const size_t j = candidate - base_ - 1;
      if (i - j > LZSS_MAX_DISTANCE) break;
      // Only a candidate that beats the best so far is worth a full comparison.
      if (d[j + best] == d[i + best]) {
        size_t len = matchLength(d + j, d + i, limit);
        if (len > best) {
          best = len;
          bestDistance = i - j;
          if (len == limit) break;
        }
      }
      candidate = previous_[j % RING];
    }
    previous_[i % RING] = head_[h];
    head_[h] = base_ + uint32_t(i) + 1;
    if (best >= LZSS_MIN_LENGTH) {
      length_[i] = uint8_t(best);
      distance_[i] = uint16_t(bestDistance);
    }
  }
  base_ += uint32_t(n);
}

void LzssCompressor::chooseItems(size_t n) {
  const uint32_t referenceCost = REFERENCE_BITS + std::min(options_.referencePenalty, MAX_REFERENCE_PENALTY);
  cost_[n] = 0;
  for (size_t i = n; i-- > 0;) {
    uint32_t best = cost_[i + 1] + LITERAL_BITS;
    uint8_t choice = 0;
    // Every prefix of the longest match is a match at the same distance.
    for (size_t len = LZSS_MIN_LENGTH; len <= length_[i]; ++len) {
      uint32_t c = cost_[i + len] + referenceCost;
      if (c <= best) {
        best = c;
        choice = uint8_t(len);
      }
    }
    cost_[i] = best;
    length_[i] = choice;
  }
}

void LzssCompressor::compress(std::span<const uint8_t> input, std::vector<uint8_t>& out) {
  const size_t n = input.size();
  startCall(n);
  findLongestMatches(input);
  chooseItems(n);
  out.reserve(out.size() + cost_[0] / 8 + 4);  // at least the stream's size
  LzssStreamWriter writer(out);
  for (size_t i = 0; i < n;) {
    if (length_[i] != 0) {
      writer.reference(distance_[i], length_[i]);
      i += length_[i];
    } else {
      writer.literal(input[i]);
      ++i;
    }
  }
  writer.end();
}

std::vector<uint8_t> LzssCompressor::compress(std::span<const uint8_t> input) {
  std::vector<uint8_t> out;
  compress(input, out);
  return out;
}

std::vector<uint8_t> lzssCompress(std::span<const uint8_t> input) { return LzssCompressor().compress(input); }

}  // namespace tools
