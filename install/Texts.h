/*
 * Holds the wording of the installer's messages and the keywords its directive file is matched
 * against. Many messages are only pieces, which SetMessage joins with a name, path or number, so
 * their leading and trailing spaces matter. Keywords are compared with a whole line, case
 * included, so changing one changes which directive files work. Each "\n" becomes CR LF when it
 * goes to standard output or into a created text file.
 */
#pragma once
// Every text the installer shows or writes, spelled once.

namespace install {

// The start screen.
inline constexpr char TEXT_TITLE[] = "Drovaskel Software Hard Disk Installer   (C) Drovaskel 1994\n\n";
// Appears on the start screen only; the screen drawn for the commands repeats the title but not
// this line.
inline constexpr char TEXT_CREDIT[] = "Written by Drovaskel Software\n\n";
// The product name goes between this and TEXT_INSTALLING_END, as in "INSTALLING X.....".
inline constexpr char TEXT_INSTALLING[] = "INSTALLING ";
inline constexpr char TEXT_INSTALLING_END[] = ".....\n\n";
// Stands between the product name and the source drive, as in "X will be installed from drive A:".
inline constexpr char TEXT_INSTALLED_FROM[] = " will be installed from drive ";
// Precedes the destination path, one row below the source drive line.
inline constexpr char TEXT_TO[] = "To ";
inline constexpr char TEXT_RESPECIFY[] = "\nRespecify Destination Path? (y/n): ";
// Asked once the destination is settled and before any command runs; no ends the run with status
// 128.
inline constexpr char TEXT_PROCEED[] = "\nOK to proceed? (y/n):";
inline constexpr char TEXT_COMPLETED[] = "\n\nInstallation has been Successfully Completed\n";
// Written after the caller's video mode is back, so it remains to be read when the alert with the
// similar text is gone.
inline constexpr char TEXT_COMPLETED_CONSOLE[] = "Installation Successfully Completed\n\n";

// The directive file.
inline constexpr char DIRECTIVE_FILE_NAME[] = "INSTALL.DAT";
inline constexpr char PUBLISHER_LINE[] = "Drovaskel Software Install Directive File";
inline constexpr char AUTHOR_LINE[] = "Directive file for the Drovaskel installer";
// The user acknowledges this alert with a key and then gets the "Fatal Error" alert in its place;
// the status is 1.
inline constexpr char TEXT_NOT_FOUND[] = "Sorry, Install Directive File not found\n\n";
inline constexpr char TEXT_NOT_VALID[] = "Sorry, Install Directive File is not valid\n\n";
inline constexpr char TEXT_READ_ERROR[] = "Sorry, Error reading Install Directive file\n\n";
inline constexpr char TEXT_UNEXPECTED_END[] = "Sorry, Unexpected end of Install Directive file\n\n";

// Keywords.
inline constexpr char KEY_NAME[] = ":NAME";
// MainRoutine looks for ":NAME", ":SPACE" and ":DEFAULT" in this order and never goes back, so a
// file that has them in another order runs out of lines and ends the run.
inline constexpr char KEY_SPACE[] = ":SPACE";
inline constexpr char KEY_DEFAULT[] = ":DEFAULT";
inline constexpr char KEY_MKDIR[] = ":MKDIR";
inline constexpr char KEY_COPY[] = ":COPY";
inline constexpr char KEY_RENAME[] = ":RENAME";
inline constexpr char KEY_CREATE[] = ":CREATE";
inline constexpr char KEY_QUERY[] = ":QUERY";
inline constexpr char KEY_OPTION[] = ":OPTION";
inline constexpr char KEY_ENDOP[] = ":ENDOP";
inline constexpr char KEY_END[] = ":END";
inline constexpr char KEY_WRITE[] = ":WRITE";
// Cannot itself be written to a text file, since a line of exactly this text ends the run of
// lines.
inline constexpr char KEY_ENDWRITE[] = ":ENDWRITE";
// Closes the block only between ":WRITE" runs; WriteRun treats the same line as text to be
// written.
inline constexpr char KEY_CLOSE[] = ":CLOSE";
// The way to get a line end into a created file: text lines are written without one.
inline constexpr char WRITE_CR[] = "CR";
// Replaced by DestPath, from which MainRoutine has taken a final backslash: a root destination
// "C:\" is written as "C:".
inline constexpr char WRITE_PATH[] = "PATH";

// The command loop.
inline constexpr char TEXT_UNEXPECTED_NAME[] = "Unexpected NAME command encountered\n";
inline constexpr char TEXT_UNEXPECTED_SPACE[] = "Unexpected SPACE command encountered\n";
inline constexpr char TEXT_UNEXPECTED_DEFAULT[] = "Unexpected DEFAULT command encountered\n";
inline constexpr char TEXT_UNEXPECTED_FILE_COMMAND[] = "Unexpected Direct File command encountered\n";
inline constexpr char TEXT_ENDOP_UNEXPECTED[] = ":ENDOP unexpected - ignored\n";
inline constexpr char TEXT_UNKNOWN_COMMAND[] = "Unknown command encountered - ignored\n";
inline constexpr char TEXT_NESTED_QUERY[] = "Can't nest Queries with Options\n";
inline constexpr char TEXT_NESTED_OPTION[] = "Can't nest Options\n";
inline constexpr char TEXT_ILLEGAL_OPTION[] = "Illegal option\n";

// The destination.
inline constexpr char TEXT_ENTER_PATH[] = "\nPlease Enter Drive and Path to Install to:\n ";
inline constexpr char TEXT_NOT_A_DRIVE[] = " is not a valid drive specification.";
inline constexpr char TEXT_NO_DRIVE[] = "Sorry, I couldn't find Drive ";
inline constexpr char TEXT_DRIVE_ALONE[] = "Please enter a full path rather than just drive letter ";
inline constexpr char TEXT_CHECKING_DISK[] = "Checking Disk: ";
inline constexpr char TEXT_MINIMUM[] = " MINIMUM bytes required for Installation\n";
inline constexpr char TEXT_INSUFFICIENT[] = "Sorry, Insufficient Bytes Free on Selected Drive!\n";
inline constexpr char TEXT_CREATE_IT[] = " does not exist - Create it? (y/n): ";
inline constexpr char TEXT_CREATING_DIRECTORY[] = "Creating Directory ";
inline constexpr char TEXT_DIRECTORY_CREATED[] = "Directory created\n";
inline constexpr char TEXT_CANNOT_MAKE_DIRECTORY[] = "Unable to create directory\n";
inline constexpr char TEXT_IS_A_FILE[] = " is a file not a directory!\n";

// Copies and text files.
inline constexpr char TEXT_ILLEGAL_COUNT[] = "Illegal number of files to copy\n";
inline constexpr char TEXT_COPYING[] = "Copying ";
// With TEXT_OVERWRITE it encloses the name as the directive file gives it, without the destination
// path: "File A.TXT already exists - Overwrite? (y/n)".
inline constexpr char TEXT_FILE[] = "File ";
inline constexpr char TEXT_OF[] = " of ";
inline constexpr char TEXT_SOURCE_FILE[] = "Source file ";
inline constexpr char TEXT_SOURCE_MISSING[] = " not found\n";
inline constexpr char TEXT_OVERWRITE[] = " already exists - Overwrite? (y/n)\n";
// Shown when the user keeps an existing file; the installation then goes on without that file's
// block.
inline constexpr char TEXT_NOT_GUARANTEED[] = "Installation not guaranteed!\n";
inline constexpr char TEXT_CANNOT_READ[] = "Unable to Read ";
// Precedes the full target path, also one that was cut for length; for a text file the run then
// ends with status 8.
inline constexpr char TEXT_CANNOT_CREATE[] = "Unable to Create ";
// A write that stored less than asked: the disk is full.
inline constexpr char TEXT_CANNOT_WRITE[] = "Unable to Write ";
inline constexpr char TEXT_CREATING_TEXT_FILE[] = "Creating text file ";
inline constexpr char TEXT_ELLIPSIS[] = "...\n";
// Followed by the directive line as read, so the screen shows "CR" or "PATH" rather than what is
// written for it.
inline constexpr char TEXT_WRITING[] = "Writing ";
inline constexpr char TEXT_UNKNOWN_HERE[] = " is an unknown command here!\n";
inline constexpr char TEXT_LINE_END[] = "\n";

// The end.
inline constexpr char TEXT_FATAL[] = "Fatal Error: Installation Terminated\n\n";
inline constexpr char TEXT_TERMINATED[] = "\nInstallation Terminated\n";
// The status follows as a decimal number, for example "Error return: 8", and equals the exit code
// of the process.
inline constexpr char TEXT_ERROR_RETURN[] = "Error return: ";

}  // namespace install
