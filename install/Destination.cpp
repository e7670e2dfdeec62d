/*
 * Settles where the product is installed and makes the directories for it. ChooseDestination takes
 * the typed path, splits off the drive, checks that the drive exists and has room, then walks the
 * directory levels and offers to create the missing ones. DestPath keeps the path for the later
 * commands, while DrivePart and BuiltPath are working copies. A false result means the user should
 * choose again; a directory that cannot be made ends the run instead.
 */
#include "install/Destination.h"

#include <string>

#include "install/Boxes.h"
#include "install/Directive.h"
#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Questions.h"
#include "install/Texts.h"

namespace install {

namespace {

// "C:\APP" is Rooted, "C:APP" is DriveRelative, and text without a colon is None.
enum class DriveKind { None, Rooted, DriveRelative };

// The directory bit of a DOS file attribute byte.
constexpr uint16_t DIRECTORY_BIT = 0x10;

// Splits the drive part off DestPath into the DrivePart; gives where the
// directory part starts.
DriveKind SplitDrive(Installer& in, size_t& rest) {
  std::string_view text = in.DestPath;
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    in.DrivePart.assign(text);
    rest = text.size();
    return DriveKind::None;
  }
  bool rooted = colon + 1 < text.size() && text[colon + 1] == '\\';
  // "C:\APP" gives rest 3 and the DrivePart "C:\"; "C:APP" gives rest 2 and "C:".
  rest = colon + (rooted ? 2 : 1);
  in.DrivePart.assign(text.substr(0, rest));
  return rooted ? DriveKind::Rooted : DriveKind::DriveRelative;
}

// The question for a missing level, and the directory made on yes.
bool OfferToCreate(Installer& in) {
  SetMessage(in, {in.BuiltPath, TEXT_CREATE_IT});
  if (!AskYesNo(in)) return false;
  CreateDestDirectory(in, in.BuiltPath);
  return true;
}

// One level of the destination that BuiltPath now names.
bool CheckLevel(Installer& in) {
  if (PathExists(in, in.BuiltPath)) return CheckIsDirectory(in, in.BuiltPath);
  return OfferToCreate(in);
}

// Walks the directory part one level at a time, creating what is missing.
bool WalkLevels(Installer& in, std::string_view directories) {
  // BuiltPath arrives holding the drive part. For "C:\A\B" it is checked as "C:\A" and then as
  // "C:\A\B", so a parent exists before its child is made. A no, or a file in the way, stops the
  // walk; levels already made stay.
  for (;;) {
    size_t slash = directories.find('\\');
    if (slash == std::string_view::npos) {
      in.BuiltPath.append(directories);
      return CheckLevel(in);
    }
    in.BuiltPath.append(directories.substr(0, slash));
    if (!CheckLevel(in)) return false;
    in.BuiltPath.push_back('\\');
    directories.remove_prefix(slash + 1);
  }
}

}  // namespace

bool PathExists(Installer& in, std::string_view path) {
  return in.machine.files.attributes(std::string(path)).ok();
}

bool ChooseDestination(Installer& in) {
  SetMessage(in, {TEXT_ENTER_PATH});
  ShowInfo(in);
  EditLine(in, FIELD_WIDTH, in.DefaultPath);
  Line text = in.EditBuffer;
  // "C:\APP\" loses its last backslash, which would otherwise give WalkLevels an empty last level;
  // "C:\" keeps it, as there it means the root.
  if (text.back() == '\\' && text.size() >= 2 && text[text.size() - 2] != ':') text.pop_back();
  in.DestPath = text;

  size_t rest;
  DriveKind kind = SplitDrive(in, rest);
  // Taken before the backslash is added below, so that "C:APP" is still built as a path relative
  // to the drive's current directory.
  in.BuiltPath = in.DrivePart;
  if (kind == DriveKind::DriveRelative) in.DrivePart.push_back('\\');
  // Three characters are one letter, a colon and a backslash: "AB:\X" gives a DrivePart of four
  // and is refused.
  if (kind == DriveKind::None || in.DrivePart.size() != 3) {
    Alert(in, {in.DrivePart, TEXT_NOT_A_DRIVE});
    return false;
  }
  if (!PathExists(in, in.DrivePart)) {
    Alert(in, {TEXT_NO_DRIVE, in.DrivePart});
    return false;
  }
  // The backslash served only to look up the root; the alert below names the drive as typed.
  if (kind == DriveKind::DriveRelative) in.DrivePart.truncate(2);
  if (in.DestPath.size() == 2) {
    Alert(in, {TEXT_DRIVE_ALONE, in.DrivePart});
    return false;
  }
  // A default path may be written in lower case: its letter names the same drive.
  uint8_t drive = uint8_t(machine::DosFiles::upper(in.DestPath[0]) - 'A' + 1);
  // Comes before the walk, so no directory is created on a drive without enough room.
  if (!CheckDiskSpace(in, drive)) return false;
  return WalkLevels(in, in.DestPath.view().substr(rest));
}

bool CheckDiskSpace(Installer& in, uint8_t drive) {
  SetMessage(in, {TEXT_CHECKING_DISK, in.SpaceText, TEXT_MINIMUM});
  ShowInfo(in);
  // 36h: a drive it does not know reports nothing free.
  auto space = in.machine.files.freeSpace(char('A' + drive - 1));
  uint32_t bytes = 0;
  if (space.ok())
    bytes = uint32_t(space.value.freeClusters) * space.value.sectorsPerCluster * space.value.bytesPerSector;
  if (int32_t(bytes) > in.SpaceRequired) return true;
  Alert(in, {TEXT_INSUFFICIENT});
  return false;
}

void CreateDestDirectory(Installer& in, std::string_view path) {
  SetMessage(in, {TEXT_CREATING_DIRECTORY, path});
  ShowInfo(in);
  if (in.machine.files.makeDirectory(std::string(path)) != machine::DOS_OK) {
    Alert(in, {TEXT_CANNOT_MAKE_DIRECTORY});
    FatalExit(in, ExitStatus::CannotMakeDirectory);
  }
  EraseInfoBox(in);
  SetMessage(in, {TEXT_DIRECTORY_CREATED});
  ShowInfo(in);
}

// Expects a path that exists: a failed attribute lookup gets the same alert as a plain file.
bool CheckIsDirectory(Installer& in, std::string_view path) {
  auto attributes = in.machine.files.attributes(std::string(path));
  if (attributes.ok() && (attributes.value & DIRECTORY_BIT)) return true;
  Alert(in, {path, TEXT_IS_A_FILE});
  return false;
}

void MakeDirectory(Installer& in) {
  ReadDirective(in);
  Line path = in.DestPath;
  path.push_back('\\').append(in.DirectiveLine);
  DrawWorkPanel(in);
  SetMessage(in, {TEXT_CREATING_DIRECTORY, path, TEXT_LINE_END});
  ShowAt(in, 3, 8, ATTR_PANEL);
  // A path cut to its buffer names nothing that can be made.
  bool exists = !path.cut() && PathExists(in, path);
  // CheckIsDirectory has already shown the alert, so only the exit is left to do.
  if (exists && !CheckIsDirectory(in, path)) FatalExit(in, ExitStatus::NotADirectory);
  if (!path.cut() && in.machine.files.makeDirectory(std::string(path.view())) == machine::DOS_OK) {
    SetMessage(in, {TEXT_DIRECTORY_CREATED});
    ShowAt(in, 3, 9, ATTR_PANEL);
    return;
  }
  // Making a directory that is already there fails in DOS; that is no error here, and the run goes
  // on.
  if (exists) return;
  Alert(in, {TEXT_CANNOT_MAKE_DIRECTORY});
  FatalExit(in, ExitStatus::CannotMakeDirectory);
}

}  // namespace install
