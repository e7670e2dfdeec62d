#pragma once
// The compressor of chunk bodies. It finds, at every position, the longest
// earlier match within the 4095-byte reach (hash chains over three-byte
// prefixes), then picks the cheapest sequence of literals and references over
// the whole input: with every literal costing 9 bits and every reference 17
// (plus the options' penalty), that choice is exact for the matches found.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tools {

constexpr unsigned DEFAULT_REFERENCE_PENALTY = 8;
constexpr unsigned FAST_EXPANSION_PENALTY = 16;
constexpr unsigned MAX_REFERENCE_PENALTY = 64;

struct LzssOptions {
  // Earlier positions with the same prefix tried per position: more finds
  // longer matches in repetitive data and takes longer. Only positions
  // within reach are tried, so typical pictures rarely reach the limit;
  // pictures of two or three colours in noise do.
  unsigned maxChain = 64;
  // Bits added to every reference's cost when the items are chosen. A
  // reference takes the player's expander longer than a run of literals,
  // so a penalty trades size for expansion speed: a reference is then taken
  // only where it saves more than this many bits over literals. Up to 9
  // keeps every three-byte match a reference: the default costs at most
  // 0.6% of size on dithered and cellular pictures for up to 10% faster
  // expansion. FAST_EXPANSION_PENALTY stores three-byte matches as literals:
  // up to 9% larger again, up to 7% faster again.
  unsigned referencePenalty = DEFAULT_REFERENCE_PENALTY;
};

class LzssCompressor {
 public:
  explicit LzssCompressor(LzssOptions options = {});

  // Appends the complete stream of `input` to `out`, end item included. An
  // empty input gives the three bytes 0x00 0x00 0x00.
  void compress(std::span<const uint8_t> input, std::vector<uint8_t>& out);
  std::vector<uint8_t> compress(std::span<const uint8_t> input);

 private:
  static constexpr unsigned HASH_BITS = 15;
  static constexpr size_t RING = 4096;  // covers every reachable distance

  void findLongestMatches(std::span<const uint8_t> input);
  void chooseItems(size_t n);
  void startCall(size_t n);

  LzssOptions options_;
  // Positions are stored as base_ + index + 1, so entries left by earlier
  // calls (at or below base_) are recognised as stale without clearing.
  std::vector<uint32_t> head_;
  std::array<uint32_t, RING> previous_{};
  uint32_t base_ = 0;
  std::vector<uint8_t> length_;     // per position: longest match, then the chosen length (0: literal)
  std::vector<uint16_t> distance_;  // per position: distance of that match
  std::vector<uint32_t> cost_;      // per position: bits from here to the end
};

// One-shot compression with default options.
std::vector<uint8_t> lzssCompress(std::span<const uint8_t> input);

}  // namespace tools
