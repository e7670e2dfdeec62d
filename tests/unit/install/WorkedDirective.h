#pragma once
// The worked directive file: a directory, three copies and a query whose
// answers pick a renamed copy, a batch file, or neither.
#include <string>

#include "tests/support/InstallHarness.h"

namespace install_tests {

inline std::string WorkedDirective() {
  return testing_support::DirectiveFile({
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

inline void WriteWorkedSource(const testing_support::InstallHarness& h) {
  h.directive(WorkedDirective());
  h.sourceFile("A.TXT", "alpha\r\n");
  h.sourceFile("B.TXT", "bravo\r\n");
  h.sourceFile("C.TXT", "charlie\r\n");
}

// Enter on the default, yes to create D:\GAME, yes to proceed.
inline constexpr char TO_COMMANDS[] = "\ryy";

}  // namespace install_tests
