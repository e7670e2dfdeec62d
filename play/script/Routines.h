#pragma once
// Routines carried in a script image, run by the machine's x86 runner, and
// the player services they reach through ServiceEntry and the ServiceTable.
#include <cstdint>
#include <string>

#include "machine/Registers.h"
#include "play/core/Player.h"
#include "play/script/ScriptImage.h"

namespace play {

inline constexpr uint16_t SERVICE_COUNT = 8;
// The exit status of a run ended by a script routine that did not return.
inline constexpr uint8_t ROUTINE_FAILED_STATUS = 1;

// Start-up: keeps `playFile` for the script subsystem, writes the
// ServiceTable (eight entry points, then the scratch word 0) and puts
// ServiceEntry at its far address in the player's code.
void InstallScriptServices(Player& p, PlayFileRoutine playFile);

// Instruction FBh at the current position: the routine named after the code
// byte, at the address that follows it, is called with BX = the name's copy
// in the player's data, DX:CX = ServiceEntry, DS = ES = the image. The
// position moves past the four address bytes. A routine that does not
// return (budget, Ctrl-Break, fault, HLT) ends the run at once with a line
// naming it and its address.
void CallScriptRoutine(Player& p, const ScriptImage& image);

// ServiceEntry in register form, as a routine reaches it: AX the number, the
// word on top of the stack the AX the service gets, below it the far return
// address; `ss` the stack segment (the player's data), where the entry keeps
// its scratch word. A number above 7 comes back with carry set and nothing
// done. Gives the registers the service left (before the far return).
void ServiceEntry(Player& p, machine::Registers& r, uint16_t pushedAx, machine::Seg ss);

}  // namespace play
