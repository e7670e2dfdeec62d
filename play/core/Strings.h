#pragma once
// The player's zero-terminated string helpers.
#include <cstddef>
#include <cstdint>

namespace play {

inline void TerminateAt(char* s, size_t at) { s[at] = '\0'; }
inline char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
// Equal ignoring the case of A-Z.
bool SameIgnoringCase(const char* a, const char* b);
// Copies with the terminator; returns the position of the copied terminator.
char* CopyString(char* to, const char* from);
// Copies at most up to `limit` (exclusive) and writes no terminator; returns where it stopped.
char* CopyStringLimited(char* to, const char* limit, const char* from);
// Length counting the terminator.
size_t LengthWithTerminator(const char* s);
const char* SkipPastTerminator(const char* s);
const char* SkipBlanks(const char* s);

}  // namespace play
