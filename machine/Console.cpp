#include "machine/Console.h"

#include "machine/Machine.h"

namespace machine {

namespace {
// A program that writes without end must not grow the kept text without end.
constexpr size_t KEPT_LIMIT = 64 * 1024;
}  // namespace

Console::Console(Machine& machine, bool onScreen) : m_(machine), onScreen_(onScreen) {}

void Console::write(OutputStream stream, std::span<const uint8_t> bytes) {
  if (!onScreen_ || stream == OutputStream::Stderr) {
    m_.host.writeOutput(stream, bytes);
    return;
  }
  for (uint8_t ch : bytes) m_.videoBios.teletype(ch);
  if (afterDrawing_.size() + bytes.size() <= KEPT_LIMIT) afterDrawing_.append(bytes.begin(), bytes.end());
}

}  // namespace machine
