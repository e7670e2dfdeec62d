#pragma once
// The MessageBuffer shown in the installer's boxes, or at a place of the screen.
#include <cstdint>
#include <string_view>

#include "install/Installer.h"

namespace install {

inline constexpr uint8_t INFO_ROW = 11, QUESTION_ROW = 16, ALERT_ROW = 21;
inline constexpr size_t BOX_TEXT_LIMIT = 72;

// Composes the MessageBuffer from pieces.
void SetMessage(Installer& in, std::initializer_list<std::string_view> pieces);

// A box of one kind, centred for the MessageBuffer (cut to 72 characters),
// recorded, drawn with its shadow and the text written in it.
void PlaceBox(Installer& in, BoxRecord& box, uint8_t row, uint8_t attribute);
// A box of one kind `width` columns wide, for an input field.
void PlaceFieldBox(Installer& in, BoxRecord& box, uint8_t row, uint8_t attribute, uint8_t width);
// Erases the last box of that kind, if any, in the screen's attribute.
void EraseBox(Installer& in, const BoxRecord& box);

void EraseInfoBox(Installer& in);
void EraseQuestionBox(Installer& in);
void EraseAlertBox(Installer& in);

void ShowInfo(Installer& in);
// The alert box, a beep and a wait for any key; returns the key.
uint8_t ShowAlert(Installer& in);
void ShowAt(Installer& in, uint8_t column, uint8_t row, uint8_t attribute);
void DrawWorkPanel(Installer& in);

// SetMessage, then ShowAlert.
void Alert(Installer& in, std::initializer_list<std::string_view> pieces);

}  // namespace install
