#pragma once
// The folder --dump=DIR writes into: created when missing (its parent must
// exist), emptied when it holds an earlier dump, and refused, untouched,
// when it holds anything else.
#include <string>

namespace host {

// Whether a name is one a dump writes: index.txt, six digits and ".png",
// or such a picture's temporary name.
bool isDumpFileName(const std::string& name);

// Makes `dir` an empty folder for a dump. Returns an error text, empty when ready.
std::string prepareDumpFolder(const std::string& dir);

}  // namespace host
