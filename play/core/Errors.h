#pragma once
// The player's one error scheme: a failing routine leaves one pending text
// and returns failure; whoever gives up prints it.
#include <cstdint>

#include "play/core/Player.h"

namespace play {

// The texts of the system's error codes 1 to 18; null for any other code.
const char* DosErrorText(uint16_t code);

// Sets the pending text and returns failure (false).
bool ReportError(Player& p, const char* text);
inline const char* LastError(const Player& p) { return p.lastErrorText; }
inline void ClearError(Player& p) { p.lastErrorText = nullptr; }

// Writes "context: text" CR LF to standard error in one write, cut to the
// 100-byte error line, and clears the pending text.
void PrintError(Player& p, const char* context);
// ReportError, then PrintError without context; returns failure.
bool ReportNow(Player& p, const char* text);

// Judges a system call's outcome: on failure the code's text becomes the
// pending one (codes outside 1-18 leave it as it was) and failure is returned.
bool DosCall(Player& p, uint16_t errorCode);
// DosCall, and on failure prints at once.
bool DosCallReport(Player& p, uint16_t errorCode);

// Ends the process with status 1 after printing the pending text and
// "Aborting", unless `succeeded`.
void AbortOnError(Player& p, bool succeeded);

}  // namespace play
