#pragma once
// play on a standard FLI or FLC file: the program knows only its own format
// and refuses those ("Unknown .FLI type"). Before the program starts, the
// host converts each file the command line names that begins as a standard
// FLI or FLC file, through the same import as `flick pack`, into a file of
// the same base name in a private temporary folder, and names that instead.
// The folder goes when this object does, on every way out of main.
#include <string>
#include <vector>

#include "machine/DosFiles.h"

namespace host {

class FlicConversion {
 public:
  FlicConversion() = default;
  ~FlicConversion();
  FlicConversion(const FlicConversion&) = delete;
  FlicConversion& operator=(const FlicConversion&) = delete;

  // Rewrites `words` (the DOS command line) in place. `notices` gets one
  // line per converted file. Returns an error text, empty on success.
  std::string convert(std::vector<std::string>& words, const machine::DosFiles& files, std::string& notices);

  // Removes the folder now (also done by the destructor), for an ending
  // that skips destructors.
  void removeFiles();

  // The private folder, empty until a file was converted.
  const std::string& folder() const { return folder_; }

 private:
  std::string makeFolder();

  std::string folder_;
};

}  // namespace host
