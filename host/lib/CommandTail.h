#pragma once
// Builds the DOS command tail from the words left after the host options.
//
// A word that is a host path (absolute, or relative with a "/"; it need not
// exist) reaches the program as a DOS path, so the DOS option rule for "/"
// does not take it: "/srv/a.flc" as C:\srv\a.flc, "films/a.flc" as
// films\a.flc, relative to the working directory. When that DOS path cannot
// stand on a DOS command line (a blank or another character DOS refuses, a
// character outside ASCII), or the whole tail would be longer than DOS
// allows, the file's folder is mapped to a free drive letter and the word
// becomes the file's name there, a short alias when its own name cannot be
// carried ("D:\MYFILM~1.FLC").
// "/g", "/s5" and "/?" stay options.
#include <optional>
#include <string>
#include <vector>

#include "machine/DosFiles.h"

namespace host {

inline constexpr size_t COMMAND_TAIL_LIMIT = 126;

struct CommandTail {
  std::string tail;   // with the leading space DOS gives it
  std::string error;  // for "play: ...", empty when the tail is built
};

// `workingDir` is the host directory relative paths start from.
CommandTail buildCommandTail(const std::vector<std::string>& words, machine::DosFiles& files,
                             const std::string& workingDir);

// Whether every character of a DOS path may stand in a DOS command line and name.
bool dosCanCarry(std::string_view dosPath);

}  // namespace host
