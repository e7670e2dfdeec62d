/*
 * Builds directive text for the installer and one worked sample: sampleDisk stores what
 * sampleDirective returns as INSTALL.DAT, next to the files it copies.
 */
#include "tools/lib/DirectiveWriter.h"

#include "install/Texts.h"

namespace tools {

std::string directiveFile(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : {std::string_view(install::PUBLISHER_LINE), std::string_view(install::AUTHOR_LINE)})
    text.append(line).append("\r\n");
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

std::string sampleDirective() {
  // Each directive and operand takes a line of its own, so the copy fills five lines: `:COPY`, 3
  // and three names.
  return directiveFile({
      "; Game installation",
      ":NAME", "Game",
      ":SPACE", "2000000",
      ":DEFAULT", "D:\\GAME",
      ":MKDIR", "SAVES",
      ":COPY", "3", "A.TXT", "B.TXT", "C.TXT",
      ":QUERY", "Sound card: (A)dlib, (B)laster or (N)one?", "ABN",
      ":OPTION", "A", ":RENAME", "1", "A.TXT", "ADLIB.CFG", ":ENDOP",
      ":OPTION", "B", ":CREATE", "GO.BAT", ":WRITE", "PATH", "CR", ":ENDWRITE", ":CLOSE", ":ENDOP",
      ":END",
  });
}

std::vector<DiskFile> sampleDisk() {
  // These names must match the ones in the `:COPY` list.
  return {{"INSTALL.DAT", sampleDirective()},
          {"A.TXT", "alpha\r\n"},
          {"B.TXT", "bravo\r\n"},
          {"C.TXT", "charlie\r\n"}};
}

}  // namespace tools
