#pragma once
// The display adapters the machine can be built with, one maker per family,
// and the factory that builds the board an adapter name stands for.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "machine/adapters/Adapter.h"

namespace machine {

// The board named as on the command line (vesa, ati, ..., none); null for an
// unknown name.
std::unique_ptr<Adapter> CreateAdapter(std::string_view name, unsigned vramKb, unsigned vesaGranularityKb);
// Every name CreateAdapter knows, in the order of its table (vesa first, none last).
std::vector<std::string_view> AdapterNames();

// A VGA with no extensions: none of the identification probes pass on it.
std::unique_ptr<Adapter> MakePlainVga(unsigned vramKb);
// A VESA BIOS over a chip's registers (a plain VGA when `chip` is null).
// Window positions count `granularityKb` units; 0 is taken as 64.
std::unique_ptr<Adapter> MakeVesa(unsigned vramKb, unsigned granularityKb, std::unique_ptr<Adapter> chip = nullptr);
std::unique_ptr<Adapter> MakeAti(unsigned vramKb);
// Everex's own chip, and the Everex BIOS that Everex boards carry over it or
// over a Trident or ET4000 chip. `boardNumber` is what its function 7000h
// reports in DX (the low four bits the board's revision).
std::unique_ptr<Adapter> MakeEverexChip(unsigned vramKb);
std::unique_ptr<Adapter> MakeEverexBios(uint16_t boardNumber, std::unique_ptr<Adapter> chip);
// `version` is what the chip's version register (sequencer 0Bh) reads.
std::unique_ptr<Adapter> MakeTrident(unsigned vramKb, uint8_t version = 3);
std::unique_ptr<Adapter> MakeVideo7(unsigned vramKb);
std::unique_ptr<Adapter> MakeCirrus(unsigned vramKb);
std::unique_ptr<Adapter> MakeParadise(unsigned vramKb);
std::unique_ptr<Adapter> MakeChipsTech(unsigned vramKb);
std::unique_ptr<Adapter> MakeTseng3000(unsigned vramKb);
std::unique_ptr<Adapter> MakeTseng4000(unsigned vramKb);
// `revision` is what the low four bits of graphics register 0Fh read: 0 for
// the A chip, 1 for the B chip (later revisions bank as B does).
std::unique_ptr<Adapter> MakeAhead(unsigned vramKb, uint8_t revision);
std::unique_ptr<Adapter> MakeOak(unsigned vramKb);
std::unique_ptr<Adapter> MakeCompaq(unsigned vramKb);

}  // namespace machine
