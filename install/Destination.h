#pragma once
// Where the product goes: the destination dialogue, the free-space check and
// the directories, and the ":MKDIR" command.
#include <string_view>

#include "install/Installer.h"

namespace install {

// Asks for the destination, checks its drive and free space and creates its
// missing levels, each after a question. False (after an alert, or a no)
// when the user must respecify; DestPath holds the text typed either way.
bool ChooseDestination(Installer& in);
// `drive` 1 is A. True when the drive has more free bytes than needed.
bool CheckDiskSpace(Installer& in, uint8_t drive);
// Makes one directory, or ends the run (status 5).
void CreateDestDirectory(Installer& in, std::string_view path);
// True when the existing path is a directory; otherwise an alert.
bool CheckIsDirectory(Installer& in, std::string_view path);
// ":MKDIR": one directory inside the destination.
void MakeDirectory(Installer& in);

// Whether a path exists, file or directory (get attributes).
bool PathExists(Installer& in, std::string_view path);

}  // namespace install
