#pragma once
// Appending little-endian numbers to a byte vector.
#include <cstdint>
#include <span>
#include <vector>

namespace tools {

// A chunk body, before compression or as stored.
using Body = std::vector<uint8_t>;

inline void appendByte(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

inline void appendLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

inline void appendLe32(std::vector<uint8_t>& out, uint32_t value) {
  appendLe16(out, uint16_t(value));
  appendLe16(out, uint16_t(value >> 16));
}

inline void appendBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace tools
