/*
 * Composes text in the one MessageBuffer and shows it in centred boxes or at a given place.
 * Callers set the message first and then call a show function, which uses whatever the buffer
 * holds. Each kind of box has a record of its last position, through which it is erased before the
 * next one is drawn.
 */
#include "install/Messages.h"

#include "install/Boxes.h"
#include "install/Screen.h"

namespace install {

namespace {
constexpr uint8_t CENTRE = 39;
}  // namespace

void SetMessage(Installer& in, std::initializer_list<std::string_view> pieces) {
  in.MessageBuffer.clear();
  // Pieces beyond 199 characters are cut. A piece must not view the MessageBuffer itself, which
  // has just been cleared.
  for (std::string_view piece : pieces) in.MessageBuffer.append(piece);
}

void PlaceBox(Installer& in, BoxRecord& box, uint8_t row, uint8_t attribute) {
  in.MessageBuffer.truncate(BOX_TEXT_LIMIT);
  size_t length = in.MessageBuffer.size();
  size_t half = length / 2;
  // An odd length puts the extra column on the right: 5 characters give left 37 and right 42, and
  // the full 72 give 3 and 75.
  box = BoxRecord{uint8_t(CENTRE - half), row, uint8_t(CENTRE + (length - half)), row};
  DrawShadowBox(in, box.left, box.top, box.right, box.bottom, attribute);
  WriteText(in, box.left, row, attribute);
}

void PlaceFieldBox(Installer& in, BoxRecord& box, uint8_t row, uint8_t attribute, uint8_t width) {
  box = BoxRecord{uint8_t(CENTRE - width / 2), row, uint8_t(CENTRE + (width - width / 2)), row};
  DrawShadowBox(in, box.left, box.top, box.right, box.bottom, attribute);
}

void EraseBox(Installer& in, const BoxRecord& box) {
  // The record is kept after erasing, so a second call clears the same area again.
  if (box.left != 0) EraseShadowBox(in, box.left, box.top, box.right, box.bottom, ATTR_FRAME);
}

void EraseInfoBox(Installer& in) { EraseBox(in, in.InfoBox); }
void EraseQuestionBox(Installer& in) { EraseBox(in, in.QuestionBox); }
void EraseAlertBox(Installer& in) { EraseBox(in, in.AlertBox); }

void ShowInfo(Installer& in) {
  EraseInfoBox(in);
  if (!in.MessageBuffer.empty()) PlaceBox(in, in.InfoBox, INFO_ROW, ATTR_INFO);
  EraseAlertBox(in);
}

uint8_t ShowAlert(Installer& in) {
  EraseAlertBox(in);
  PlaceBox(in, in.AlertBox, ALERT_ROW, ATTR_ALERT);
  WriteConsole(in, KEY_BELL);
  return ReadKey(in);
}

void ShowAt(Installer& in, uint8_t column, uint8_t row, uint8_t attribute) { WriteText(in, column, row, attribute); }

void DrawWorkPanel(Installer& in) { DrawShadowBox(in, 3, 8, 76, 11, ATTR_PANEL); }

void Alert(Installer& in, std::initializer_list<std::string_view> pieces) {
  SetMessage(in, pieces);
  ShowAlert(in);
}

}  // namespace install
