/*
 * Builds the stream by placing a zero flag byte ahead of each group and filling in its bits as
 * items arrive.
 */
#include "tools/lib/LzssStream.h"

namespace tools {

void LzssStreamWriter::startItem(bool literal) {
  if (itemsInGroup_ == 8) {
    // Kept as an index because appending may move the vector's storage.
    flagAt_ = out_.size();
    out_.push_back(0);
    itemsInGroup_ = 0;
  }
  // A reference leaves its bit at 0. A literal as third item sets 0x04.
  if (literal) out_[flagAt_] = uint8_t(out_[flagAt_] | (1u << itemsInGroup_));
  ++itemsInGroup_;
}

void LzssStreamWriter::literal(uint8_t byte) {
  startItem(true);
  out_.push_back(byte);
}

bool LzssStreamWriter::reference(size_t distance, size_t length) {
  if (distance < 1 || distance > LZSS_MAX_DISTANCE || length < LZSS_MIN_LENGTH || length > LZSS_MAX_LENGTH) return false;
  LzssPair p = lzssReference(distance, length);
  pair(p.b0, p.b1);
  return true;
}

void LzssStreamWriter::pair(uint8_t b0, uint8_t b1) {
  startItem(false);
  out_.push_back(b0);
  out_.push_back(b1);
}

}  // namespace tools
