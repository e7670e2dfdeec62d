#pragma once
// CHUNK_COLOUR bodies: a packet count word, packets of (skip, count, count x
// red green blue) with a count byte of 0 standing for 256, and a pad byte
// when the last packet's count is odd.
#include <optional>
#include <vector>

#include "tools/lib/Bytes.h"
#include "tools/lib/Picture.h"

namespace tools {

struct ColourPacket {
  uint8_t skip = 0;          // entries passed over before this packet's first
  std::vector<Rgb> entries;  // 1..256
};

// The body of these packets, or nullopt when they are outside the format: no
// packet, an empty one or one of more than 256 entries, more than 65535
// packets, or entries beyond 255.
std::optional<Body> encodeColourPackets(const std::vector<ColourPacket>& packets);

// Packets for the entries of `next` that differ from `previous`, one packet
// per run of changed entries; all 256 in one packet when `previous` is null
// (unknown). No packet when nothing changed.
std::vector<ColourPacket> colourChanges(const Palette* previous, const Palette& next);

}  // namespace tools
