#pragma once
// `flick script build`: a script file from its text (ScriptSource.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct ScriptBuild {
  std::vector<uint8_t> file;
  std::string error;  // "menu.txt line 4: unknown label 'start'"; empty on success
  bool ok() const { return error.empty(); }
};

// `sourceName` names the text in messages; file names in it (shape, palette,
// include) are taken relative to `baseDir`.
ScriptBuild assembleScript(std::string_view text, std::string_view sourceName, const std::string& baseDir);

}  // namespace tools
