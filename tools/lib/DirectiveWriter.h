#pragma once
// Directive files (INSTALL.DAT) for the installer: the two header lines and
// the lines given, each ending in CR LF.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

std::string directiveFile(std::initializer_list<std::string_view> lines);

// A complete example: a directory, three copies ("A.TXT", "B.TXT",
// "C.TXT"), and a query whose answers A, B and N pick a renamed copy, a
// batch file holding the destination path, or neither.
std::string sampleDirective();

// The disk of that example: INSTALL.DAT and the three source files.
struct DiskFile {
  std::string name;
  std::string bytes;
};
std::vector<DiskFile> sampleDisk();

}  // namespace tools
