/*
 * Reads the directive file as lines of text through a small buffered stream. NextByte refills the
 * buffer and detects the end, NextCharacter joins CR LF into one line end, and ReadDirective
 * collects a line into the shared DirectiveLine, replacing the one before. OpenDirectiveFile must
 * succeed before any reading. Running out of lines ends the run, so callers need no check of their
 * own.
 */
#include "install/Directive.h"

#include "install/FatalExit.h"
#include "install/Messages.h"
#include "install/Texts.h"

namespace install {

namespace {

constexpr uint8_t OPEN_READ = 0;
constexpr uint8_t CTRL_Z = 0x1A;  // the end of a text file
constexpr size_t HEADER_SUM_LENGTH = 28;

// Stops at the end of a text shorter than `length`.
constexpr unsigned ByteSum(std::string_view text, size_t length) {
  unsigned sum = 0;
  for (size_t i = 0; i < length && i < text.size(); ++i) sum += uint8_t(text[i]);
  return sum;
}
constexpr unsigned PUBLISHER_SUM = ByteSum(PUBLISHER_LINE, HEADER_SUM_LENGTH);

// One byte of the text stream; false at its end or on a read error.
bool NextByte(Installer& in, uint8_t& byte) {
  DirectiveStream& s = in.DirectiveFile;
  if (s.atEnd || s.failed) return false;
  if (s.next == s.filled) {
    auto read = in.machine.files.read(s.handle, std::span(s.buffer.data(), s.buffer.size()));
    if (!read.ok()) {
      s.failed = true;
      return false;
    }
    s.next = 0;
    s.filled = read.value;
    if (s.filled == 0) {
      s.atEnd = true;
      return false;
    }
  }
  byte = s.buffer[s.next++];
  // Ctrl-Z ends the text even when more bytes follow it, and atEnd keeps later calls from reading
  // on.
  if (byte == CTRL_Z) {
    s.atEnd = true;
    return false;
  }
  return true;
}

// Text mode: CR LF is one line end; a CR on its own stays.
bool NextCharacter(Installer& in, uint8_t& ch) {
  if (!NextByte(in, ch)) return false;
  if (ch != '\r') return true;
  DirectiveStream& s = in.DirectiveFile;
  uint8_t after;
  // A CR as the last byte is still delivered; the next call reports the end.
  if (!NextByte(in, after)) return true;
  if (after == '\n') {
    ch = '\n';
  } else {
    // Stepping back works across a refill too: the byte just read is then at index 0 and next is
    // 1.
    --s.next;  // not a line end: the byte is the next character
  }
  return true;
}

void Fatal(Installer& in, const char* text, ExitStatus status) {
  Alert(in, {text});
  FatalExit(in, status);
}

}  // namespace

bool OpenDirectiveFile(Installer& in) {
  auto opened = in.machine.files.open(DIRECTIVE_FILE_NAME, OPEN_READ);
  if (!opened.ok()) return false;
  // A fresh stream clears the end and failure marks and forces a read on the first byte.
  in.DirectiveFile = DirectiveStream{};
  in.DirectiveFile.handle = opened.value;
  in.DirectiveFile.open = true;
  return true;
}

void ReadDirective(Installer& in) {
  in.machine.checkBreak();
  Line& line = in.DirectiveLine;
  line.clear();
  uint8_t ch = 0;
  while (line.size() < LINE_READ_LIMIT && NextCharacter(in, ch)) {
    line.push_back(char(ch));
    if (ch == '\n') break;
  }
  // A blank line still holds its line feed here, so an empty line means that nothing was left to
  // read.
  if (line.empty() || in.DirectiveFile.failed) Fatal(in, TEXT_READ_ERROR, ExitStatus::ReadError);
  // The last line needs its line end too: text cut off by the end of the file is fatal, not
  // accepted as a short line.
  if (in.DirectiveFile.atEnd && line.back() != '\n') Fatal(in, TEXT_UNEXPECTED_END, ExitStatus::UnexpectedEnd);
  line.pop_back();
  while (line.back() == ' ') line.pop_back();
}

// Leaves DirectiveLine on the line after the keyword. Lines passed over are lost, and a missing
// keyword ends the run at the end of the file.
void FindKeyword(Installer& in, std::string_view keyword) {
  do ReadDirective(in);
  while (in.DirectiveLine.view() != keyword);
  ReadDirective(in);
}

void CheckHeader(Installer& in) {
  ReadDirective(in);
  // Only the first 28 bytes count, by their sum, so the rest of the line may differ; the second
  // line must match whole.
  bool publisher = in.DirectiveLine.size() >= HEADER_SUM_LENGTH &&
                   ByteSum(in.DirectiveLine, HEADER_SUM_LENGTH) == PUBLISHER_SUM;
  if (!publisher) Fatal(in, TEXT_NOT_VALID, ExitStatus::InvalidHeader);
  ReadDirective(in);
  if (in.DirectiveLine.view() != AUTHOR_LINE) Fatal(in, TEXT_NOT_VALID, ExitStatus::InvalidHeader);
}

}  // namespace install
