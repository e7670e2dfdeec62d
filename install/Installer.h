#pragma once
// The running installer: the machine it runs on and its whole state, filled
// in as the run goes on. Every operation of the installer takes one of these.
#include <array>
#include <cstdint>

#include "install/FixedText.h"
#include "machine/Machine.h"

namespace install {

// 80-byte buffers hold a line or a path with its terminator.
using Line = FixedText<80>;
// The text the next screen operation shows. Composed messages run longer
// than a path; whatever is shown is cut to the screen anyway.
using Message = FixedText<200>;

// The last box drawn of one kind; left 0 means none yet.
struct BoxRecord {
  uint8_t left = 0, top = 0, right = 0, bottom = 0;
};

// The directive file as the C runtime reads a text stream: buffered, CR LF
// read as one line end, Ctrl-Z the end of the file.
struct DirectiveStream {
  static constexpr size_t BUFFER_BYTES = 512;
  uint16_t handle = 0;
  bool open = false, atEnd = false, failed = false;
  std::array<uint8_t, BUFFER_BYTES> buffer{};
  size_t next = 0, filled = 0;
};

enum class ExitStatus : uint8_t {
  Completed = 0,
  NoDirectiveFile = 1,
  ReadError = 2,
  InvalidHeader = 2,  // the header lines are not the publisher's
  UnexpectedEnd = 3,
  CannotRead = 4,
  CannotMakeDirectory = 5,
  NotADirectory = 6,
  SourceMissing = 7,
  CannotCreate = 8,
  IllegalCount = 9,
  Nested = 10,
  IllegalOption = 12,
  Escape = 27,
  Declined = 128,
};

class Installer {
 public:
  Installer(machine::Machine& machine, const machine::Process& process) : machine(machine), process(process) {}
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  machine::Machine& machine;
  const machine::Process process;

  // Start and directive file.
  DirectiveStream DirectiveFile;
  Line DirectiveLine;
  Line ProductName;
  int32_t SpaceRequired = 0;
  FixedText<30> SpaceText;
  Line DefaultPath;
  FixedText<3> SourceDrive;
  Line DestPath;

  // Commands.
  uint8_t QueryAnswer = 0;
  uint8_t OptionKey = 0;
  bool InOption = false;

  // Destination.
  Line EditBuffer;
  Line DrivePart;
  Line BuiltPath;

  // Copies.
  Line CountText;
  static constexpr size_t COPY_BUFFER_BYTES = 8192;
  std::array<uint8_t, COPY_BUFFER_BYTES> CopyBuffer{};

  // Screen.
  Message MessageBuffer;
  uint8_t StartMode = 3;
  uint8_t ScreenMode = 3;
  uint8_t ActivePage = 0;
  BoxRecord InfoBox, QuestionBox, AlertBox;
};

}  // namespace install
