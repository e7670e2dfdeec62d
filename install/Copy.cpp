/*
 * Copies files named in the directive file from the source drive into the destination directory.
 * CopyFiles reads a count and then the names, shows the progress and hands each pair of paths to
 * CopyOneFile, which moves the data through the shared CopyBuffer. Nearly every failure shows an
 * alert and ends the run; only a refused overwrite lets the remaining files go on.
 */
#include "install/Copy.h"

#include <string>

#include "install/Boxes.h"
#include "install/Decimal.h"
#include "install/Destination.h"
#include "install/Directive.h"
#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Questions.h"
#include "install/Texts.h"

namespace install {

namespace {

constexpr int16_t MOST_FILES = 255;
constexpr uint8_t OPEN_READ = 0;
constexpr uint16_t NORMAL_FILE = 0;

}  // namespace

Line TargetPath(const Installer& in, std::string_view name) {
  Line path = in.DestPath;
  path.push_back('\\').append(name);
  return path;
}

// The target is closed before it is removed. A source still open is the caller's to close first,
// since this does not return.
void AbandonTarget(Installer& in, uint16_t handle, const Line& target, const char* text, const Line& named,
                   ExitStatus status) {
  in.machine.files.close(handle);
  in.machine.files.remove(std::string(target.view()));
  Alert(in, {text, named});
  FatalExit(in, status);
}

void CopyFiles(Installer& in, bool rename) {
  ReadDirective(in);
  // Kept apart, because the name lines read below overwrite DirectiveLine; the progress text still
  // needs the count.
  in.CountText = in.DirectiveLine;
  auto count = DecimalValue<int16_t>(in.CountText);
  if (count == 0 || count > MOST_FILES) {
    Alert(in, {TEXT_ILLEGAL_COUNT});
    FatalExit(in, ExitStatus::IllegalCount);
  }
  for (int16_t i = 1; i <= count; ++i) {
    ReadDirective(in);
    Line source(in.SourceDrive);
    source.append(in.DirectiveLine);
    // Without a rename DirectiveLine still holds the source name, so both paths end in the same
    // name.
    if (rename) ReadDirective(in);
    Line target = TargetPath(in, in.DirectiveLine);
    DrawWorkPanel(in);
    SetMessage(in, {TEXT_COPYING, source, TEXT_LINE_END});
    ShowAt(in, 3, 8, ATTR_PANEL);
    SetMessage(in, {TEXT_TO, target, TEXT_LINE_END});
    ShowAt(in, 3, 9, ATTR_PANEL);
    SetMessage(in, {TEXT_FILE, std::to_string(i), TEXT_OF, in.CountText});
    ShowAt(in, 3, 11, ATTR_PANEL);
    CopyOneFile(in, source, target);
  }
}

void CopyOneFile(Installer& in, const Line& source, const Line& target) {
  auto& files = in.machine.files;
  // A path cut to its buffer names no file.
  if (source.cut() || !PathExists(in, source)) {
    Alert(in, {TEXT_SOURCE_FILE, source, TEXT_SOURCE_MISSING});
    FatalExit(in, ExitStatus::SourceMissing);
  }
  // A cut target is not looked up: the shortened path could name some other file. It fails as
  // "path not found" further down.
  if (!target.cut() && PathExists(in, target)) {
    SetMessage(in, {TEXT_FILE, source, TEXT_OVERWRITE});
    // A no leaves the existing file as it is and returns normally, so the caller goes on with the
    // next file.
    if (!AskYesNo(in)) {
      Alert(in, {TEXT_NOT_GUARANTEED});
      return;
    }
    // Creating the target would empty the source before it is read; the
    // file is already where it belongs.
    if (files.sameFile(source.view(), target.view())) return;
  }
  auto from = files.open(std::string(source.view()), OPEN_READ);
  if (!from.ok()) {
    Alert(in, {TEXT_CANNOT_READ, source});
    FatalExit(in, ExitStatus::CannotRead);
  }
  auto to = target.cut() ? machine::DosResult<uint16_t>::fail(machine::DOS_PATH_NOT_FOUND)
                         : files.create(std::string(target.view()), NORMAL_FILE);
  if (!to.ok()) {
    files.close(from.value);
    Alert(in, {TEXT_CANNOT_CREATE, target});
    FatalExit(in, ExitStatus::CannotCreate);
  }
  for (;;) {
    auto got = files.read(from.value, std::span(in.CopyBuffer.data(), in.CopyBuffer.size()));
    if (!got.ok()) {
      files.close(from.value);
      AbandonTarget(in, to.value, target, TEXT_CANNOT_READ, source, ExitStatus::CannotRead);
    }
    if (got.value > 0) {
      auto put = files.write(to.value, std::span<const uint8_t>(in.CopyBuffer.data(), got.value));
      // DOS reports a full disk as a write that succeeds with fewer bytes than asked, so the count
      // is checked as well as the error.
      if (!put.ok() || put.value < got.value) {
        files.close(from.value);
        AbandonTarget(in, to.value, target, TEXT_CANNOT_WRITE, target, ExitStatus::CannotCreate);
      }
    }
    // A short read is the end of the file. A source of exactly two buffers takes a third read,
    // which gives 0 bytes and writes nothing.
    if (got.value < in.CopyBuffer.size()) break;
  }
  files.close(from.value);
  files.close(to.value);
}

}  // namespace install
