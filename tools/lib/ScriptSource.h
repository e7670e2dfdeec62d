#pragma once
// The small text language of script files, shared by the assembler and the
// disassembler: its words, key names and how a line is cut into tokens.
//
//   # a comment                     label:            (a name for the offset here)
//   header images OFF COUNT palette OFF   (optional: else taken from shape/palette)
//   headerbytes OFF HH HH ...       header bytes as given (after the rest is made)
//   play NAME                       01h        speed N      03h    loops N    FCh
//   remap                           F5h        fade         F6h    clear      FDh
//   pointer SHAPE                   F7h        area L T R B F9h    end        FEh
//   jump TARGET                     FAh        routine NAME ADDRESS           FBh
//   choose                          a choice list (02h or F8h by its first entry):
//     key KEY TARGET                  KEY: 'c', a name (esc enter space tab backspace,
//     region L T R B SHAPE TARGET          up down left right pgup pgdn home end ins
//   done                                   del f1-f10: the code of an extended key) or 0xNN
//   shape FILE.png                  a pointer pair from a 32x32 indexed PNG (0 transparent)
//   palette FILE.png                the script palette from a PNG's palette (6 bits a component)
//   bytes HH HH ...                 bytes as given (routines as a hex listing)
//   include FILE                    a file's bytes (a routine as raw machine code)
//   align N                         zero bytes up to a multiple of N (a routine on a paragraph)
// Numbers are decimal or 0x hex; TARGET, SHAPE and OFF a number or a label;
// ADDRESS a label (offset = label % 16, segment = label / 16) or SEG:OFF;
// NAME a bare word or a "quoted" text with \" \\ and \xNN (any other
// backslash is itself, so "C:\GAME\MENU.FLC" reads as written).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools::script_source {

struct Token {
  std::string text;
  bool quoted = false;     // "..." (text holds the bytes)
  bool character = false;  // 'c'
};

// Cuts a line into tokens; false with `error` set on a bad quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// The key code of a named key, or none.
std::optional<uint8_t> namedKey(std::string_view name);
// How the disassembler writes a key code: 'c' for printable characters other
// than quote and backslash, a name for the control keys, else 0xNN.
std::string keyText(uint8_t code);

// A text as the language quotes it.
std::string quote(std::string_view bytes);

// Bytes as "bytes" lines of 16, each indented by two blanks and ended by a
// line feed (a routine's code written into a script's text).
std::string bytesLines(std::span<const uint8_t> bytes);

}  // namespace tools::script_source
