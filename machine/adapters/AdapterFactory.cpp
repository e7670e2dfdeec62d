/*
 * Turns an adapter name into a built display board through one table that pairs each name with a
 * maker. CreateAdapter searches the table and calls the matching maker, while AdapterNames lists
 * the same rows, so a new row shows up in both. The table is filled during static initialization,
 * so neither function may be called from another file's static initializer.
 */
#include <functional>
#include <string_view>

#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

// Board numbers the Everex BIOS reports for each of its boards.
constexpr uint16_t EVEREX_OWN_BOARD = 0x6731;
constexpr uint16_t EVEREX_TRIDENT_BOARD = 0x6781;
// The low four bits are the revision: 6252h is board 625h, revision 2.
constexpr uint16_t EVEREX_ET4000_BOARD = 0x6252;

struct Board {
  std::string_view name;
  // One signature serves all rows; only the vesa row uses granularityKb.
  std::function<std::unique_ptr<Adapter>(unsigned vramKb, unsigned granularityKb)> make;
};

// Everex rows build the chip first, because MakeEverexBios takes the memory size from it.
const Board BOARDS[] = {
    {"vesa", [](unsigned kb, unsigned gran) { return MakeVesa(kb, gran); }},
    {"ati", [](unsigned kb, unsigned) { return MakeAti(kb); }},
    {"everex", [](unsigned kb, unsigned) { return MakeEverexBios(EVEREX_OWN_BOARD, MakeEverexChip(kb)); }},
    {"everex-trident", [](unsigned kb, unsigned) { return MakeEverexBios(EVEREX_TRIDENT_BOARD, MakeTrident(kb)); }},
    {"everex-et4000", [](unsigned kb, unsigned) { return MakeEverexBios(EVEREX_ET4000_BOARD, MakeTseng4000(kb)); }},
    {"trident", [](unsigned kb, unsigned) { return MakeTrident(kb); }},
    {"video7", [](unsigned kb, unsigned) { return MakeVideo7(kb); }},
    {"cirrus", [](unsigned kb, unsigned) { return MakeCirrus(kb); }},
    {"paradise", [](unsigned kb, unsigned) { return MakeParadise(kb); }},
    {"chipstech", [](unsigned kb, unsigned) { return MakeChipsTech(kb); }},
    {"tseng3000", [](unsigned kb, unsigned) { return MakeTseng3000(kb); }},
    {"tseng4000", [](unsigned kb, unsigned) { return MakeTseng4000(kb); }},
    {"aheada", [](unsigned kb, unsigned) { return MakeAhead(kb, 0); }},
    {"aheadb", [](unsigned kb, unsigned) { return MakeAhead(kb, 1); }},
    {"oak", [](unsigned kb, unsigned) { return MakeOak(kb); }},
    {"compaq", [](unsigned kb, unsigned) { return MakeCompaq(kb); }},
    {"none", [](unsigned kb, unsigned) { return MakePlainVga(kb); }},
};

}  // namespace

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> AdapterNames() {
  std::vector<std::string_view> names;
  for (const Board& board : BOARDS) names.push_back(board.name);
  return names;
}

std::unique_ptr<Adapter> CreateAdapter(std::string_view name, unsigned vramKb, unsigned vesaGranularityKb) {
  // The match is exact and case-sensitive: "ati" is found, "ATI" falls through to null.
  for (const Board& board : BOARDS)
    if (board.name == name) return board.make(vramKb, vesaGranularityKb);
  return nullptr;
}

}  // namespace machine
