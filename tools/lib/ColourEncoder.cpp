#include "tools/lib/ColourEncoder.h"

#include "tools/lib/Bytes.h"

namespace tools {

std::optional<Body> encodeColourPackets(const std::vector<ColourPacket>& packets) {
  if (packets.empty() || packets.size() > 0xFFFF) return std::nullopt;
  Body out;
  appendLe16(out, uint16_t(packets.size()));
  size_t index = 0;
  for (const ColourPacket& p : packets) {
    index += p.skip;
    if (p.entries.empty() || p.entries.size() > play::PALETTE_ENTRIES ||
        index + p.entries.size() > play::PALETTE_ENTRIES)
      return std::nullopt;
    appendByte(out, p.skip);
    appendByte(out, uint8_t(p.entries.size()));  // 256 is written as 0
    for (const Rgb& c : p.entries) {
      appendByte(out, c.r);
      appendByte(out, c.g);
      appendByte(out, c.b);
    }
    index += p.entries.size();
  }
  if (packets.back().entries.size() % 2 == 1) appendByte(out, 0);  // the pad byte
  return out;
}

std::vector<ColourPacket> colourChanges(const Palette* previous, const Palette& next) {
  std::vector<ColourPacket> packets;
  size_t index = 0;  // entry after the last one a packet set
  // Rewriting an unchanged entry costs three bytes, a new packet two: every
  // unchanged entry ends a packet.
  for (size_t i = 0; i < next.size(); ++i) {
    if (previous && (*previous)[i] == next[i]) continue;
    if (packets.empty() || i != index) packets.push_back({uint8_t(i - index), {}});
    packets.back().entries.push_back(next[i]);
    index = i + 1;
  }
  return packets;
}

}  // namespace tools
