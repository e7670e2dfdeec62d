#pragma once
// The items of a compressed chunk body: groups of eight items under a flag
// byte (bit 0 first), a literal byte where the bit is 1, a two-byte back
// reference where it is 0, and the pair 0,0 as the end item.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

constexpr size_t LZSS_MAX_DISTANCE = 4095;
constexpr size_t LZSS_MIN_LENGTH = 3;
constexpr size_t LZSS_MAX_LENGTH = 18;

// The two bytes of a back reference: distance = b0 + 256 x (b1 >> 4),
// length = (b1 & 15) + 3.
struct LzssPair {
  uint8_t b0 = 0;
  uint8_t b1 = 0;
};
constexpr LzssPair lzssReference(size_t distance, size_t length) {
  return {uint8_t(distance & 0xFF), uint8_t(((distance >> 8) << 4) | (length - LZSS_MIN_LENGTH))};
}

// Appends the items of one stream to a byte vector, opening a new flag byte
// every eight items. Used by the compressor and, item by item, by tests that
// need an exact stream (including ones outside the format, through pair()).
class LzssStreamWriter {
 public:
  explicit LzssStreamWriter(std::vector<uint8_t>& out) : out_(out) {}

  void literal(uint8_t byte);
  // Refuses (returns false, writes nothing) a distance outside 1..4095 or a
  // length outside 3..18.
  bool reference(size_t distance, size_t length);
  // Any two-byte item, as given: 0,0 is the end item, and a zero distance is
  // possible here for fixtures of damaged streams.
  void pair(uint8_t b0, uint8_t b1);
  void end() { pair(0, 0); }

 private:
  void startItem(bool literal);

  std::vector<uint8_t>& out_;
  size_t flagAt_ = 0;
  unsigned itemsInGroup_ = 8;  // 8: the next item opens a new group
};

}  // namespace tools
