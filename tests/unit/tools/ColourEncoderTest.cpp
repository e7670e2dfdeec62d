/*
 * Checks the encoding and decoding of palette changes against each other and against the byte
 * layout. Packets are encoded, the body's size and packet count compared, and the bytes decoded
 * into a palette that must hold the entries given. A further test derives the packets from two
 * palettes and applies them to the first to get the second. Input outside the format must be
 * refused in both directions, by an empty result from the encoder and an error text from the
 * decoder.
 */
#include <gtest/gtest.h>

#include "tools/lib/BodyDecoders.h"
#include "tools/lib/ColourEncoder.h"
#include "tools/lib/SamplePictures.h"

using namespace tools;

namespace {

// Green counts up and blue down with the index, so a lost or shifted entry shows: entry 2 is {12,
// 2, 253}.
std::vector<Rgb> entries(size_t n, uint8_t first = 10) {
  std::vector<Rgb> out;
  for (size_t i = 0; i < n; ++i) out.push_back({uint8_t(first + i), uint8_t(i), uint8_t(255 - i)});
  return out;
}

// A body is a two-byte packet count, then for each packet a skip byte, a count byte and three
// bytes an entry. The pad depends on the last packet having an odd number of entries, not on the
// total: 3 then 2 entries stay at 21 bytes, while 2 then 3 make 21 + 1 = 22.
TEST(ColourEncoder, PacketFormsAndThePadByte) {
  struct Case {
    const char* name;
    std::vector<ColourPacket> packets;
    size_t bytes;
    bool padded;
  };
  const Case cases[] = {
      {"one entry: 7 bytes and the pad", {{5, entries(1)}}, 8, true},
      {"two entries: no pad", {{5, entries(2)}}, 10, false},
      {"256 entries: count byte 0", {{0, entries(256)}}, 2 + 2 + 768, false},
      {"odd then even: no pad", {{0, entries(3)}, {1, entries(2)}}, 2 + 11 + 8, false},
      {"even then odd: pad", {{0, entries(2)}, {1, entries(3)}}, 2 + 8 + 11 + 1, true},
      {"up to entry 255", {{250, entries(6)}}, 2 + 2 + 18, false},
  };
  for (const Case& c : cases) {
    auto body = encodeColourPackets(c.packets);
    ASSERT_TRUE(body) << c.name;
    EXPECT_EQ(body->size(), c.bytes) << c.name;
    EXPECT_EQ((*body)[0] | (*body)[1] << 8, int(c.packets.size())) << c.name;
    // The decoder reads exactly the body, pad included, and sets the entries.
    Palette p{};
    BodyRead r = decodeColourBody(*body, p);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    EXPECT_EQ(r.consumed, c.bytes) << c.name;
    size_t index = 0;
    for (const ColourPacket& packet : c.packets) {
      // A skip counts from the end of the packet before, so after 3 entries at 0 a skip of 1 leads
      // to entry 4.
      index += packet.skip;
      for (const Rgb& e : packet.entries) EXPECT_EQ(p[index++], e) << c.name;
    }
  }
  auto full = encodeColourPackets({{0, entries(256)}});
  EXPECT_EQ((*full)[3], 0);  // count byte of 256 entries
  EXPECT_EQ((*full)[2], 0);  // skip
}

// The position must be summed over all packets to catch the last case: 200 + 50 + 7 = 257, one
// entry too many.
TEST(ColourEncoder, RefusesPacketsOutsideTheFormat) {
  struct Case {
    const char* name;
    std::vector<ColourPacket> packets;
  };
  const Case cases[] = {
      {"no packet", {}},
      {"empty packet", {{0, {}}}},
      {"257 entries", {{0, entries(257)}}},
      {"past entry 255", {{251, entries(6)}}},
      {"second packet past entry 255", {{0, entries(200)}, {50, entries(7)}}},
  };
  for (const Case& c : cases) EXPECT_FALSE(encodeColourPackets(c.packets)) << c.name;
}

TEST(ColourEncoder, ChangesBecomeOnePacketPerRun) {
  const Palette before = randomPalette(1);
  Palette after = before;
  // Flipping a bit changes the entry whatever its random value. Entries 3 and 4 are neighbours and
  // must share a packet.
  for (size_t i : {3u, 4u, 10u, 255u}) after[i].g ^= 0x80;
  auto packets = colourChanges(&before, after);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].skip, 3);
  EXPECT_EQ(packets[0].entries.size(), 2u);
  EXPECT_EQ(packets[1].skip, 5);  // from entry 5 to entry 10
  EXPECT_EQ(packets[1].entries.size(), 1u);
  // The packet before ended after entry 10, so the skip to entry 255 is 255 - 11.
  EXPECT_EQ(packets[2].skip, 244);
  Palette shown = before;
  ASSERT_TRUE(decodeColourBody(*encodeColourPackets(packets), shown).ok());
  EXPECT_EQ(shown, after);

  EXPECT_TRUE(colourChanges(&before, before).empty());
  // Without an earlier palette to compare with, the whole palette counts as changed.
  auto all = colourChanges(nullptr, before);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].entries.size(), 256u);
}

TEST(ColourDecoder, RefusesBodiesOutsideTheFormat) {
  struct Case {
    const char* name;
    Body body;
    const char* error;
  };
  const Case cases[] = {
      {"no packets", {0, 0}, "colour chunk without packets"},
      {"past entry 255", {1, 0, 255, 2, 1, 2, 3, 4, 5, 6}, "colour packet beyond entry 255"},
      {"cut short", {1, 0, 0, 2, 1, 2, 3}, "body ends early"},
      {"pad byte missing", {1, 0, 0, 1, 1, 2, 3}, "body ends early"},
  };
  for (const Case& c : cases) {
    Palette p{};
    EXPECT_EQ(decodeColourBody(c.body, p).error, c.error) << c.name;
  }
}

}  // namespace
