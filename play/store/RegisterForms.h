#pragma once
// The block store's and the streams' operations as script routines call
// them: inputs and outputs in named registers, failure in the carry flag
// (with the pending text as the operation left it). Registers not named as
// outputs are preserved.
#include "machine/Registers.h"
#include "play/core/Player.h"

namespace play::regs {

// DS:SI name → BX MappedFile, AX block count.
void MapFile(Player& p, machine::Registers& r);
// BX MappedFile, AX block number → DS:SI the bytes (offset 0), AX data size.
void GetBlock(Player& p, machine::Registers& r);
// BX handle → DS:SI, AX as GetBlock.
void GetBlockByHandle(Player& p, machine::Registers& r);
// → BX handle, ES:DI the bytes; BX = 0 on failure.
void NewBlock(Player& p, machine::Registers& r);
// BX handle.
void FreeBlock(Player& p, machine::Registers& r);

// AX mode character (0072h or 0077h), DS:SI name → BX stream handle.
void StreamOpen(Player& p, machine::Registers& r);
// BX handle, ES:DI destination, CX count → AX bytes delivered, DI advanced past them.
void StreamRead(Player& p, machine::Registers& r);
// BX handle, DS:SI source, CX count → AX bytes written, SI advanced past them.
void StreamWrite(Player& p, machine::Registers& r);
// BX handle.
void StreamClose(Player& p, machine::Registers& r);

}  // namespace play::regs
