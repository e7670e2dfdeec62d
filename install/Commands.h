#pragma once
// The command section of the directive file, up to ":END".
#include <cstdint>

#include "install/Installer.h"

namespace install {

// Reads and carries out the commands up to ":END".
void RunCommands(Installer& in);
// Reads the question and answer lines, asks, returns the key accepted
// (folded to upper case).
uint8_t AskQuery(Installer& in);
// Reads the key line of ":OPTION": exactly one character, or status 12.
uint8_t ReadOptionKey(Installer& in);

}  // namespace install
