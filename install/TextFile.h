#pragma once
// ":CREATE": a new text file in the destination, assembled from the lines of
// its block.
#include "install/Installer.h"

namespace install {

// Reads the name line and the block up to ":CLOSE" and writes the file.
void CreateTextFile(Installer& in);

}  // namespace install
