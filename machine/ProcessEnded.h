#pragma once
// Private to the machine: how the end of a program leaves its C++ call stack.
//
// A DOS program ends from deep inside a service call (INT 21h 4Ch, or the
// Ctrl-Break and terminate paths that checkBreak takes at any service), and
// DOS never returns to it. The program's own code here is C++ frames, so the
// one faithful way back to Machine::run is to unwind them: Dos::terminate
// throws this, after running the terminate address's routines, and
// Machine::run is the one place that catches it. Unwinding runs the frames'
// destructors, so whatever a frame holds is released however the program
// ends.
//
// It never crosses the machine layer's boundary: the programs never see or
// catch it (they catch nothing), and run() turns it into its ProcessEnd
// result. Code that calls into C (the x86 routine runner) must stop that code
// and rethrow only once it is back in C++ frames.
#include <cstdint>

namespace machine {

struct ProcessEnded {
  uint8_t status;
};

}  // namespace machine
