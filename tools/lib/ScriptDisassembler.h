#pragma once
// `flick script dump`: a script file as the text the assembler reads
// (ScriptSource.h), such that assembling the text gives the same bytes.
// Instructions are shown by name, targets by labels where they fall on a
// statement; shapes, the palette, routines and anything that is not a
// well-formed instruction are shown as bytes.
#include <cstdint>
#include <span>
#include <string>

namespace tools {

struct ScriptDump {
  std::string text;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

ScriptDump disassembleScript(std::span<const uint8_t> file);

}  // namespace tools
