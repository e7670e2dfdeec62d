#pragma once
// Builds the DOS command tail from the words left after the host options.
#include <optional>
#include <string>
#include <vector>

#include "machine/DosFiles.h"

namespace host {

inline constexpr size_t COMMAND_TAIL_LIMIT = 126;

// Words joined by single spaces, with leading space as DOS gives it. An
// absolute host path of an existing file (two or more "/") becomes its DOS
// path, so the DOS option rule for "/" does not take it. Empty when too long.
std::optional<std::string> buildCommandTail(const std::vector<std::string>& words, const machine::DosFiles& files);

}  // namespace host
