/*
 * Scans and copies zero-terminated strings, trusting the terminator to end each walk, except where
 * a copy also takes a limit.
 */
#include "play/core/Strings.h"

namespace play {

bool SameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (FoldCase(*a) != FoldCase(*b)) return false;
    // The folded characters match here, so a zero in one means both strings end together.
    if (*a == '\0') return true;
  }
}

char* CopyString(char* to, const char* from) {
  while ((*to = *from++) != '\0') ++to;
  return to;
}

char* CopyStringLimited(char* to, const char* limit, const char* from) {
  while (to < limit && *from) *to++ = *from++;
  return to;
}

size_t LengthWithTerminator(const char* s) {
  size_t n = 1;
  while (*s++) ++n;
  return n;
}

const char* SkipPastTerminator(const char* s) {
  while (*s++) {
  }
  return s;
}

const char* SkipBlanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

}  // namespace play
