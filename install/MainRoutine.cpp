/*
 * Runs the installation from process start to exit. The preamble of the directive file is read
 * strictly forward and fills the Installer's state, the user settles and confirms the destination,
 * and only then do the commands run on a fresh screen. An error, an ESC or a refusal leaves
 * through FatalExit, so the code after each check can rely on its success.
 */
#include "install/MainRoutine.h"

#include "install/Boxes.h"
#include "install/Commands.h"
#include "install/Decimal.h"
#include "install/Destination.h"
#include "install/Directive.h"
#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Questions.h"
#include "install/Screen.h"
#include "install/Texts.h"

namespace install {

namespace {

void DrawScreenFrame(Installer& in) {
  DrawFrame(in, 1, 1, 79, 23, ATTR_FRAME);
  SetMessage(in, {TEXT_TITLE});
  ShowAt(in, 12, 1, ATTR_FRAME);
}

void ShowInstalling(Installer& in, uint8_t row) {
  SetMessage(in, {TEXT_INSTALLING, in.ProductName, TEXT_INSTALLING_END});
  ShowAt(in, 3, row, ATTR_FRAME);
}

}  // namespace

void MainRoutine(Installer& in) {
  in.StartMode = GetVideoMode(in);
  // A monochrome start stays in mode 7; any other start mode is replaced by mode 3 until the exit
  // puts it back.
  in.ScreenMode = in.StartMode == MODE_MONO ? MODE_MONO : MODE_COLOUR;
  SetVideoMode(in, in.ScreenMode);
  DrawScreenFrame(in);
  SetMessage(in, {TEXT_CREDIT});
  ShowAt(in, 28, 3, ATTR_FRAME);

  if (!OpenDirectiveFile(in)) {
    Alert(in, {TEXT_NOT_FOUND});
    FatalExit(in, ExitStatus::NoDirectiveFile);
  }
  CheckHeader(in);
  FindKeyword(in, KEY_NAME);
  in.ProductName = in.DirectiveLine;
  ShowInstalling(in, 6);
  FindKeyword(in, KEY_SPACE);
  in.SpaceRequired = DecimalValue<int32_t>(in.DirectiveLine);
  in.SpaceText.assign(in.DirectiveLine);
  // The drive number counts from 0 for A, so 2 gives "C:"; the array has no terminator, hence the
  // explicit length.
  const char drive[] = {char('A' + in.machine.dos.currentDrive()), ':'};
  in.SourceDrive.assign(std::string_view(drive, sizeof drive));
  FindKeyword(in, KEY_DEFAULT);
  in.DefaultPath = in.DirectiveLine;

  // After a failed choice, yes asks for a destination again and no ends the run with status 128.
  while (!ChooseDestination(in)) {
    SetMessage(in, {TEXT_RESPECIFY});
    if (!AskYesNo(in)) FatalExit(in, ExitStatus::Declined);
  }
  SetMessage(in, {in.ProductName, TEXT_INSTALLED_FROM, in.SourceDrive});
  ShowAt(in, 3, 7, ATTR_FRAME);
  SetMessage(in, {TEXT_TO, in.DestPath});
  ShowAt(in, 3, 8, ATTR_FRAME);
  EraseInfoBox(in);
  SetMessage(in, {TEXT_PROCEED});
  if (!AskYesNo(in)) FatalExit(in, ExitStatus::Declined);

  // In colour, setting the same mode again wipes the start screen and its boxes.
  SetVideoMode(in, in.ScreenMode);
  DrawScreenFrame(in);
  ShowInstalling(in, 5);
  // A root destination keeps only its drive letter and colon.
  if (in.DestPath.back() == '\\') in.DestPath.pop_back();
  RunCommands(in);

  Alert(in, {TEXT_COMPLETED});
  CloseDirectiveFile(in);
  // The mode goes back first, as the clearing would take the closing line with it.
  SetVideoMode(in, in.StartMode);
  WriteStandardOutput(in, TEXT_COMPLETED_CONSOLE);
  in.machine.dos.terminate(uint8_t(ExitStatus::Completed));
}

void ProcessEntry(machine::Machine& machine, const machine::Process& process) {
  // The installer asks for nothing beyond its image.
  machine.dosMemory.resize(process.psp, IMAGE_PARAGRAPHS);
  Installer in(machine, process);
  MainRoutine(in);
}

}  // namespace install
