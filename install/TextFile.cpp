/*
 * Builds a text file from a ":CREATE" block. The name line gives the target path, an existing file
 * is replaced only with the user's consent, and then each ":WRITE" run in the block is written
 * through one handle until ":CLOSE". Input comes from the shared DirectiveLine, which every read
 * overwrites.
 */
#include "install/TextFile.h"

#include <string>

#include "install/Boxes.h"
#include "install/Copy.h"
#include "install/Destination.h"
#include "install/Directive.h"
#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Questions.h"
#include "install/Texts.h"

namespace install {

namespace {

constexpr uint16_t NORMAL_FILE = 0;

void SkipThrough(Installer& in, std::string_view keyword) {
  // A block without the keyword does not loop forever, since ReadDirective ends the run at the end
  // of the file.
  do ReadDirective(in);
  while (in.DirectiveLine.view() != keyword);
}

// Text mode: a line end is written as CR LF. A short count is a full disk.
bool WriteToFile(Installer& in, uint16_t handle, std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  // An empty directive line adds nothing to the file and counts as written.
  if (bytes.empty()) return true;
  auto put = in.machine.files.write(handle, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // The count is compared after the CRs were added, so a single "\n" must report 2 bytes.
  return put.ok() && put.value == bytes.size();
}

// One ":WRITE" run up to ":ENDWRITE".
bool WriteRun(Installer& in, uint16_t handle) {
  for (;;) {
    ReadDirective(in);
    const Line& line = in.DirectiveLine;
    if (line.view() == KEY_ENDWRITE) return true;
    SetMessage(in, {TEXT_WRITING, line});
    // Text lines bring no line end of their own: the lines "SET X=", "PATH" and "CR" together
    // write one line ending in the destination path.
    bool written = line.view() == WRITE_CR     ? WriteToFile(in, handle, "\n")
                   : line.view() == WRITE_PATH ? WriteToFile(in, handle, in.DestPath)
                                               : WriteToFile(in, handle, line);
    if (!written) return false;
    in.MessageBuffer.append(TEXT_LINE_END);
    ShowAt(in, 3, 8, ATTR_PANEL);
  }
}

}  // namespace

void CreateTextFile(Installer& in) {
  ReadDirective(in);
  Line name = in.DirectiveLine;
  Line path = TargetPath(in, name);
  DrawWorkPanel(in);
  SetMessage(in, {TEXT_CREATING_TEXT_FILE, path, TEXT_ELLIPSIS});
  ShowAt(in, 3, 8, ATTR_PANEL);
  // A cut path is not looked up, as it would name some other file; it fails as path not found
  // below.
  if (!path.cut() && PathExists(in, path)) {
    SetMessage(in, {TEXT_FILE, name, TEXT_OVERWRITE});
    if (!AskYesNo(in)) {
      Alert(in, {TEXT_NOT_GUARANTEED});
      // Reads past the rest of the block, so that its lines are not taken for commands afterwards.
      SkipThrough(in, KEY_CLOSE);
      return;
    }
  }
  auto created = path.cut() ? machine::DosResult<uint16_t>::fail(machine::DOS_PATH_NOT_FOUND)
                            : in.machine.files.create(std::string(path.view()), NORMAL_FILE);
  if (!created.ok()) {
    Alert(in, {TEXT_CANNOT_CREATE, path});
    FatalExit(in, ExitStatus::CannotCreate);
  }
  uint16_t handle = created.value;
  for (;;) {
    DrawWorkPanel(in);
    // Lines starting with ";" are skipped between runs only; inside a ":WRITE" run they are text
    // and reach the file.
    do ReadDirective(in);
    while (in.DirectiveLine[0] == ';');
    if (in.DirectiveLine.view() == KEY_WRITE) {
      if (!WriteRun(in, handle)) AbandonTarget(in, handle, path, TEXT_CANNOT_WRITE, path, ExitStatus::CannotCreate);
    } else if (in.DirectiveLine.view() == KEY_CLOSE) {
      break;
    } else {
      // An unknown line does not end the run: it is shown, and the line after it is dropped as
      // well.
      Alert(in, {in.DirectiveLine, TEXT_UNKNOWN_HERE});
      EraseAlertBox(in);
      ReadDirective(in);
    }
  }
  in.machine.files.close(handle);
}

}  // namespace install
