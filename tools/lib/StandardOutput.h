#pragma once

namespace tools {

// What a command printed must have reached standard output: on a full disk
// (`flick script dump IN >OUT`, `play --help >OUT`) the output would
// otherwise be cut short while the status says success. Returns `status`,
// or 2 after saying on standard error that `program` could not write.
int finishStandardOutput(const char* program, int status);

}  // namespace tools
