#pragma once
// The running program's DOS view of itself: its prefix and environment.
#include "machine/Address.h"

namespace machine {

struct Process {
  Seg psp = 0;
  Seg environment = 0;
  Seg image() const { return Seg(psp + 0x10); }
};

}  // namespace machine
