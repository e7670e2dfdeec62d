/*
 * Keeps a single pending error text in the player and prints it to standard error when a caller
 * gives up. DosCall turns system error codes into that text and ReportError sets it directly.
 * PrintError uses it up, so printing again without a new text and without a context writes only CR
 * LF.
 */
#include "play/core/Errors.h"

#include <cstring>

#include "machine/Machine.h"
#include "play/core/Texts.h"
#include "play/core/Streams.h"

namespace play {

namespace {

// Indexed by error code minus 1, so the order is fixed: code 2 gives "File not found".
constexpr const char* DOS_ERROR_TEXTS[] = {
    "Invalid call",   "File not found", "Path not found",   "No handles",   "Access denied", "Invalid handle",
    "Memory destroyed", "No memory",    "Invalid adr",      "Invalid env",  "Invalid for",   "Invalid cod",
    "Invalid dat",    "?",              "Invalid dri",      "Deleting dir", "Not same",      "No more",
};

// Leaves 4 of ErrorLine's 100 bytes for ": " and CR LF. A context of 96 characters or more fills
// the line to 98 with its colon and space, leaves no room for the text, and ends at exactly 100.
constexpr size_t LINE_TEXT_LIMIT = 96;

}  // namespace

const char* DosErrorText(uint16_t code) {
  if (code < 1 || code > 18) return nullptr;
  return DOS_ERROR_TEXTS[code - 1];
}

bool ReportError(Player& p, const char* text) {
  p.lastErrorText = text;
  return false;
}

void PrintError(Player& p, const char* context) {
  uint8_t* line = p.state.ErrorLine;
  size_t n = 0;
  auto copyWhileRoom = [&](const char* s) {
    for (; *s && n < LINE_TEXT_LIMIT; ++s) line[n++] = uint8_t(*s);
  };
  if (context) {
    copyWhileRoom(context);
    line[n++] = ':';
    line[n++] = ' ';
  }
  if (p.lastErrorText) {
    copyWhileRoom(p.lastErrorText);
    p.lastErrorText = nullptr;
  }
  line[n++] = '\r';
  line[n++] = '\n';
  uint16_t written;
  StreamWrite(p, 2, std::span<const uint8_t>(line, n), written);  // never checked
}

bool ReportNow(Player& p, const char* text) {
  ReportError(p, text);
  PrintError(p, nullptr);
  return false;
}

bool DosCall(Player& p, uint16_t errorCode) {
  // Runs before the code is judged, so after successful calls too.
  p.machine.checkBreak();
  if (errorCode == 0) return true;
  if (const char* text = DosErrorText(errorCode)) p.lastErrorText = text;
  return false;
}

bool DosCallReport(Player& p, uint16_t errorCode) {
  if (DosCall(p, errorCode)) return true;
  PrintError(p, nullptr);
  return false;
}

void AbortOnError(Player& p, bool succeeded) {
  if (succeeded) return;
  PrintError(p, nullptr);
  // The first print cleared the pending text, so the second line needs its own.
  ReportError(p, TEXT_ABORTING);
  PrintError(p, nullptr);
  p.machine.dos.terminate(1);
}

}  // namespace play
