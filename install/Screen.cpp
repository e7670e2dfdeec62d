/*
 * Wraps the video BIOS, DOS console and standard output calls. GetVideoMode has to run first,
 * because it stores the active page that the cursor and character calls pass on. The attribute
 * written also depends on ScreenMode, which the caller sets.
 */
#include "install/Screen.h"

#include <string>

namespace install {

namespace {

constexpr uint16_t STANDARD_OUTPUT = 1;
constexpr uint8_t MONO_ATTRIBUTE = 7;

// The registers as the call leaves them.
void VideoBios(Installer& in, machine::Registers& r) { in.machine.videoBios.call(r); }

}  // namespace

uint8_t GetVideoMode(Installer& in) {
  machine::Registers r;
  r.setAH(0x0F);
  VideoBios(in, r);
  in.ActivePage = r.BH();
  return r.AL();
}

void SetVideoMode(Installer& in, uint8_t mode) {
  // In monochrome the call therefore clears nothing.
  if (mode == MODE_MONO) return;
  machine::Registers r;
  r.setAH(0x00);
  r.setAL(mode);
  VideoBios(in, r);
}

void SetCursor(Installer& in, uint8_t column, uint8_t row) {
  machine::Registers r;
  r.setAH(0x02);
  r.setBH(in.ActivePage);
  r.setDL(column);
  r.setDH(row);
  VideoBios(in, r);
}

void WriteCharacters(Installer& in, uint8_t ch, uint16_t count, uint8_t attribute) {
  machine::Registers r;
  r.setAH(0x09);
  r.setAL(ch);
  r.setBH(in.ActivePage);
  r.setBL(in.ScreenMode == MODE_MONO ? MONO_ATTRIBUTE : attribute);
  r.CX = count;
  VideoBios(in, r);
}

void PutChars(Installer& in, uint8_t ch, uint16_t count, uint8_t attribute) {
  WriteCharacters(in, ch, count, attribute);
  // Function 09h leaves the cursor alone, so its position is read back with 03h and moved: column
  // 10 with a count of 5 becomes 15. Nothing wraps to the next row.
  machine::Registers where;
  where.setAH(0x03);
  where.setBH(in.ActivePage);
  VideoBios(in, where);
  SetCursor(in, uint8_t(where.DL() + count), where.DH());
}

uint8_t ReadKey(Installer& in) { return in.machine.dos.readCharacter(); }

void WriteConsole(Installer& in, uint8_t ch) { in.machine.dos.writeCharacter(ch); }

void WriteStandardOutput(Installer& in, std::string_view text) {
  std::string bytes;
  for (char c : text) {
    // "A\n" goes out as three bytes; a text that already held CR LF would get a second CR.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  in.machine.files.write(STANDARD_OUTPUT,
                         std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));  // never checked
}

}  // namespace install
